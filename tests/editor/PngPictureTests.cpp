// Reading back the editor's picture from a PNG, as the picture check does with
// files that other builds wrote: the intact file gives the very pixels, and a
// damaged or hostile one is refused without a crash.

#include "EditorTestSupport.h"
#include "PngPicture.h"

#include <zlib.h>

#include <random>
#include <vector>

namespace
{
std::vector<juce::uint8> encodePng (const juce::Image& picture)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (picture, stream);
    const auto* begin = static_cast<const juce::uint8*> (stream.getData());
    return { begin, begin + stream.getDataSize() };
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

void writeBigEndian (std::vector<juce::uint8>& bytes, size_t at, juce::uint32 value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<juce::uint8> (value >> (24 - 8 * i));
}

// The PNG with other dimensions in its header and a header checksum that matches them.
std::vector<juce::uint8> withClaimedSize (std::vector<juce::uint8> png, juce::uint32 width, juce::uint32 height)
{
    // Signature (8), then the header chunk: length (4), "IHDR" (4), 13 bytes of data, CRC.
    constexpr size_t typeAt = 12, widthAt = 16, heightAt = 20, crcAt = 29;
    writeBigEndian (png, widthAt, width);
    writeBigEndian (png, heightAt, height);
    const auto crc = crc32 (crc32 (0, nullptr, 0), png.data() + typeAt, 4 + 13);
    writeBigEndian (png, crcAt, static_cast<juce::uint32> (crc));
    return png;
}

class PngPictureTest : public EditorTest
{
protected:
    const juce::Image picture = render (*editor);
    const std::vector<juce::uint8> png = encodePng (picture);
};
} // namespace

TEST_F (PngPictureTest, IntactFileGivesTheRenderedPixels)
{
    const auto decoded = decodePngPicture (png.data(), png.size());
    ASSERT_TRUE (decoded.has_value());
    EXPECT_TRUE (samePixels (*decoded, picture));

    for (const auto& result : checkEditorPicture (*decoded, currentKnobPositions()))
        EXPECT_TRUE (result.holds) << result.what << ": " << result.detail;
}

TEST_F (PngPictureTest, TruncatedFilesAreRefused)
{
    ASSERT_GT (png.size(), 1000u);
    for (size_t length = 0; length < png.size(); length += (length < 64 ? 1 : 997))
        EXPECT_FALSE (decodePngPicture (png.data(), length).has_value()) << "cut after " << length << " bytes";
}

TEST_F (PngPictureTest, DamagedFilesAreRefusedOrReadAtTheirSize)
{
    std::mt19937 random (20240613);
    std::uniform_int_distribution<size_t> position (0, png.size() - 1);
    std::uniform_int_distribution<int> byte (0, 255);
    std::uniform_int_distribution<int> damageCount (1, 8);

    int refused = 0;
    constexpr int trials = 600;
    for (int trial = 0; trial < trials; ++trial)
    {
        auto damaged = png;
        for (int i = damageCount (random); i > 0; --i)
            damaged[position (random)] = static_cast<juce::uint8> (byte (random));

        const auto decoded = decodePngPicture (damaged.data(), damaged.size());
        if (! decoded)
            ++refused;
        else
            EXPECT_EQ (decoded->getBounds(), picture.getBounds()) << "trial " << trial;
    }

    // Most damage lands in the compressed pixels, whose checksums catch it.
    EXPECT_GT (refused, trials / 2);
}

TEST_F (PngPictureTest, OversizedOrEmptyHeadersAreRefused)
{
    const struct
    {
        juce::uint32 width, height;
    } claims[] = {
        { 100000, 100000 },
        { maxPictureSide + 1, 560 },
        { 900, maxPictureSide + 1 },
        { 0, 560 },
        { 0x7FFFFFFF, 1 },
    };
    for (const auto& claim : claims)
    {
        const auto claimed = withClaimedSize (png, claim.width, claim.height);
        EXPECT_FALSE (decodePngPicture (claimed.data(), claimed.size()).has_value())
            << claim.width << " x " << claim.height;
    }

    // The same header rewrite with the true size still reads, so the refusals
    // above come from the sizes.
    const auto unchanged = withClaimedSize (png, 900, 560);
    EXPECT_TRUE (decodePngPicture (unchanged.data(), unchanged.size()).has_value());
}

TEST (PngPicture, NonPngBytesAreRefused)
{
    std::vector<juce::uint8> noise (4096);
    std::mt19937 random (7);
    for (auto& value : noise)
        value = static_cast<juce::uint8> (random());

    auto signatureThenNoise = noise;
    const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    std::copy (std::begin (signature), std::end (signature), signatureThenNoise.begin());

    EXPECT_FALSE (decodePngPicture (nullptr, 0).has_value());
    EXPECT_FALSE (decodePngPicture (noise.data(), 0).has_value());
    EXPECT_FALSE (decodePngPicture (noise.data(), noise.size()).has_value());
    EXPECT_FALSE (decodePngPicture (signatureThenNoise.data(), signatureThenNoise.size()).has_value());
}

/*
 * Turns PNG bytes in memory into a JUCE image in two libpng steps: the header is read and its size
 * checked, then the pixels are decoded into a plain buffer and copied across. A failed step
 * returns an empty optional.
 */
#include "PngPicture.h"

#include <png.h>

#include <vector>

namespace
{
// Frees what libpng holds for the picture on every way out; freeing twice is harmless.
struct PngReader
{
    png_image image {};

    // libpng rejects an image whose version field is not set.
    PngReader() { image.version = PNG_IMAGE_VERSION; }
    ~PngReader() { png_image_free (&image); }
    PngReader (const PngReader&) = delete;
    PngReader& operator= (const PngReader&) = delete;
};
} // namespace

std::optional<juce::Image> decodePngPicture (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return std::nullopt;

    PngReader reader;
    auto& png = reader.image;
    if (png_image_begin_read_from_memory (&png, data, size) == 0)
        return std::nullopt;
    // Bounds the buffer below at 4096 x 4096 x 4 bytes, 64 MiB, and keeps the int casts lossless.
    if (png.width == 0 || png.height == 0 || png.width > maxPictureSide || png.height > maxPictureSide)
        return std::nullopt;

    // Set after the header read, which stores the file's own format here; libpng then converts to
    // four bytes per pixel.
    png.format = PNG_FORMAT_RGBA;
    const auto width = static_cast<int> (png.width);
    const auto height = static_cast<int> (png.height);
    const auto rowBytes = static_cast<size_t> (width) * 4;
    std::vector<png_byte> rgba (rowBytes * static_cast<size_t> (height));
    if (png_image_finish_read (&png, nullptr, rgba.data(), static_cast<png_int_32> (rowBytes), nullptr) == 0)
        return std::nullopt;

    juce::Image picture (juce::Image::ARGB, width, height, false);
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        const auto* source = rgba.data() + rowBytes * static_cast<size_t> (y);
        for (int x = 0; x < width; ++x, source += 4)
            pixels.setPixelColour (x, y, juce::Colour (source[0], source[1], source[2], source[3]));
    }
    return picture;
}

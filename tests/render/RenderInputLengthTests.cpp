// A header that declares more audio than the file holds: the render stops at
// the real end of the audio, says so where only decoding finds it (FLAC, Ogg),
// and sounds exactly like the render of a sound file holding just that audio.

#include "RenderProcess.h"
#include "RenderToolSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <random>
#include <regex>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int pcm16Wav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int pcm16Aiff = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
constexpr int pcm16Flac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
constexpr int vorbis = SF_FORMAT_OGG | SF_FORMAT_VORBIS;

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}

Audio firstFrames (const Audio& audio, size_t frames)
{
    auto part = audio;
    for (auto& channel : part.channels)
        channel.resize (frames);
    return part;
}

uint8_t& byteAt (juce::MemoryBlock& block, size_t index) { return reinterpret_cast<uint8_t*> (block.getData())[index]; }

// A 44-byte stereo 16-bit WAV header whose data chunk declares `dataBytes`,
// followed by the frames.
juce::MemoryBlock wavDeclaring (uint32_t dataBytes, const Audio& audio)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt (static_cast<int> (0xffffffffu));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (2);
    out.writeInt (static_cast<int> (sampleRate));
    out.writeInt (static_cast<int> (sampleRate) * 4);
    out.writeShort (4);
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt (static_cast<int> (dataBytes));
    for (size_t frame = 0; frame < audio.frames(); ++frame)
        for (const auto& channel : audio.channels)
            out.writeShort (static_cast<short> (std::lround (channel[frame] * 32767.0f)));
    return out.getMemoryBlock();
}

// The 36-bit total in a FLAC file's STREAMINFO block, which must come first.
void setFlacTotal (juce::MemoryBlock& flac, uint64_t frames)
{
    ASSERT_EQ (std::memcmp (flac.getData(), "fLaC", 4), 0);
    ASSERT_EQ (byteAt (flac, 4) & 0x7f, 0) << "STREAMINFO is not the first block";
    byteAt (flac, 21) = static_cast<uint8_t> ((byteAt (flac, 21) & 0xf0) | ((frames >> 32) & 0x0f));
    for (size_t i = 0; i < 4; ++i)
        byteAt (flac, 22 + i) = static_cast<uint8_t> (frames >> (8 * (3 - i)));
}

// Ogg pages carry a CRC: the polynomial 0x04c11db7, unreflected, from zero.
uint32_t oggChecksum (const uint8_t* bytes, size_t size)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= static_cast<uint32_t> (bytes[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// The granule position of the last page, from which Ogg readers take the length.
void setLastOggGranule (juce::MemoryBlock& ogg, int64_t granule)
{
    const auto text = juce::String::createStringFromData (ogg.getData(), 4); // "OggS"
    ASSERT_EQ (text, "OggS");
    const auto* bytes = static_cast<const uint8_t*> (ogg.getData());
    size_t page = ogg.getSize() - 4;
    while (page > 0 && std::memcmp (bytes + page, "OggS", 4) != 0)
        --page;
    const auto segments = byteAt (ogg, page + 26);
    size_t pageSize = 27u + segments;
    for (size_t i = 0; i < segments; ++i)
        pageSize += byteAt (ogg, page + 27 + i);
    ASSERT_EQ (page + pageSize, ogg.getSize());

    for (size_t i = 0; i < 8; ++i)
        byteAt (ogg, page + 6 + i) = static_cast<uint8_t> (static_cast<uint64_t> (granule) >> (8 * i));
    for (size_t i = 0; i < 4; ++i)
        byteAt (ogg, page + 22 + i) = 0;
    const auto crc = oggChecksum (bytes + page, pageSize);
    for (size_t i = 0; i < 4; ++i)
        byteAt (ogg, page + 22 + i) = static_cast<uint8_t> (crc >> (8 * i));
}

// "(N frames)" after "ends after".
int64_t framesHeldPerNotice (const std::string& output)
{
    std::smatch match;
    if (! std::regex_search (output, match, std::regex ("ends after [0-9.]+ s \\(([0-9]+) frames\\)")))
        return -1;
    return std::stoll (match[1].str());
}
} // namespace

TEST (RenderInputLength, StopsAtTheRealEndOfTheAudio)
{
    ScratchFolder scratch;
    const auto signal = testSignal (sampleRate, 2, 0.3);
    const auto fullFrames = static_cast<int64_t> (signal.frames());
    // What the 16-bit formats hold of the signal, exactly.
    writeAudio (scratch.file ("full.wav"), signal, pcm16Wav);
    const auto held = readAudio (scratch.file ("full.wav")).audio;

    struct Case
    {
        const char* name;
        std::function<juce::MemoryBlock (const juce::File& damaged)> damage;
        const char* damagedName;
        int format;         // of the sound file holding just the audio that is there
        int64_t declared;   // 0: no notice, the reader finds the real length in the header
        int64_t framesHeld; // -1: wherever the codec stops; the notice says
    };
    const auto genuine = [&] (int format, const char* name)
    {
        writeAudio (scratch.file (name), held, format);
        return bytesOf (scratch.file (name));
    };
    constexpr size_t cut = 5000;

    const Case cases[] = {
        { "a 444-byte WAV file declaring 4 GB", [&] (const juce::File&) { return wavDeclaring (0xfffffff0u, firstFrames (held, 100)); },
          "huge.wav", pcm16Wav, 0, 100 },
        { "a WAV file cut off inside a frame", [&] (const juce::File&)
          {
              auto bytes = genuine (pcm16Wav, "cut.genuine.wav");
              bytes.setSize (bytes.getSize() - (static_cast<size_t> (fullFrames) - cut) * 4 + 3);
              return bytes;
          },
          "cut.wav", pcm16Wav, 0, static_cast<int64_t> (cut) },
        { "an AIFF file cut off", [&] (const juce::File&)
          {
              auto bytes = genuine (pcm16Aiff, "cut.genuine.aiff");
              bytes.setSize (bytes.getSize() - (static_cast<size_t> (fullFrames) - cut) * 4);
              return bytes;
          },
          "cut.aiff", pcm16Aiff, 0, static_cast<int64_t> (cut) },
        { "a FLAC file whose length field claims more", [&] (const juce::File&)
          {
              auto bytes = genuine (pcm16Flac, "more.genuine.flac");
              setFlacTotal (bytes, 3000000000u);
              return bytes;
          },
          "more.flac", pcm16Flac, 3000000000, fullFrames },
        { "a FLAC file cut off halfway", [&] (const juce::File&)
          {
              auto bytes = genuine (pcm16Flac, "cut.genuine.flac");
              bytes.setSize (bytes.getSize() / 2);
              return bytes;
          },
          "cut.flac", pcm16Flac, fullFrames, -1 },
        { "a FLAC file that does not state its length", [&] (const juce::File&)
          {
              auto bytes = genuine (pcm16Flac, "unstated.genuine.flac");
              setFlacTotal (bytes, 0);
              return bytes;
          },
          "unstated.flac", pcm16Flac, 0, fullFrames },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto damaged = scratch.file (c.damagedName);
        writeBytes (damaged, c.damage (damaged));

        const auto run = runRender ({ damaged.getFullPathName(), scratch.file ("out.wav").getFullPathName(), "--tail", "0.25" });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        auto framesHeld = c.framesHeld;
        if (c.declared == 0)
        {
            EXPECT_EQ (framesHeldPerNotice (run.output), -1) << "a notice for a sound file:\n" << run.output;
        }
        else
        {
            const auto notice = "velunor-render: " + damaged.getFullPathName().toStdString() + ": its header declares ";
            EXPECT_NE (run.output.find (notice), std::string::npos) << run.output;
            EXPECT_NE (run.output.find ("(" + std::to_string (c.declared) + " frames)"), std::string::npos) << run.output;
            const auto stated = framesHeldPerNotice (run.output);
            if (framesHeld < 0)
            {
                EXPECT_GT (stated, 0) << run.output;
                EXPECT_LT (stated, fullFrames) << run.output;
                framesHeld = stated;
            }
            EXPECT_EQ (stated, framesHeld) << run.output;
        }
        ASSERT_GT (framesHeld, 0);

        // The same render as that of a sound file holding just that audio.
        const auto reference = scratch.file ("reference" + damaged.getFileExtension());
        writeAudio (reference, firstFrames (held, static_cast<size_t> (framesHeld)), c.format);
        ASSERT_EQ (runRender ({ reference.getFullPathName(), scratch.file ("reference-out.wav").getFullPathName(), "--tail", "0.25" }).exitCode, 0);
        EXPECT_EQ (differenceBetween (readAudio (scratch.file ("out.wav")).audio, readAudio (scratch.file ("reference-out.wav")).audio), "");
    }
}

// An Ogg file's length is where its last page says the stream ends. A lossy
// decoder's last block runs a little past the real end, which that page trims.
TEST (RenderInputLength, AnOggFileWhoseLastPageClaimsMore)
{
    ScratchFolder scratch;
    const auto signal = testSignal (sampleRate, 2, 1.0);
    const auto genuine = scratch.file ("genuine.ogg");
    writeAudio (genuine, signal, vorbis);
    auto bytes = bytesOf (genuine);
    setLastOggGranule (bytes, 3000000000);
    const auto damaged = scratch.file ("more.ogg");
    writeBytes (damaged, bytes);

    const auto run = runRender ({ damaged.getFullPathName(), scratch.file ("out.wav").getFullPathName(), "--tail", "0.25" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_NE (run.output.find ("more.ogg: its header declares 62500.000 s (3000000000 frames)"), std::string::npos) << run.output;
    const auto stated = framesHeldPerNotice (run.output);
    constexpr int64_t longestVorbisBlock = 8192;
    EXPECT_GE (stated, static_cast<int64_t> (signal.frames())) << run.output;
    EXPECT_LE (stated, static_cast<int64_t> (signal.frames()) + longestVorbisBlock) << run.output;

    // Up to the real end the render is that of the sound file.
    ASSERT_EQ (runRender ({ genuine.getFullPathName(), scratch.file ("genuine-out.wav").getFullPathName(), "--tail", "0.25" }).exitCode, 0);
    const auto sound = firstFrames (readAudio (scratch.file ("genuine-out.wav")).audio, signal.frames());
    EXPECT_EQ (differenceBetween (firstFrames (readAudio (scratch.file ("out.wav")).audio, signal.frames()), sound), "");
}

// Damaged headers of every format the tool reads: whatever a header claims, the
// render ends promptly, with exit code 0 (rendering what is there) or 3 (not
// audio), never writes more than a little, and leaves nothing else behind.
TEST (RenderInputLength, DamagedHeadersEndPromptly)
{
    ScratchFolder scratch;
    const auto signal = testSignal (sampleRate, 2, 0.05);
    std::minstd_rand random (2024);
    const auto below = [&random] (size_t limit) { return static_cast<size_t> (random()) % limit; };
    juce::StringArray sounds;

    for (const auto& [name, format] : { std::pair { "in.wav", pcm16Wav }, { "in.aiff", pcm16Aiff }, { "in.flac", pcm16Flac }, { "in.ogg", vorbis } })
    {
        writeAudio (scratch.file (name), signal, format);
        const auto sound = bytesOf (scratch.file (name));
        sounds.add (name);
        sounds.sort (false);

        for (int mutation = 0; mutation < 12; ++mutation)
        {
            auto bytes = sound;
            const auto headerBytes = std::min<size_t> (bytes.getSize(), 80);
            switch (mutation % 3)
            {
                case 0: byteAt (bytes, below (headerBytes)) = static_cast<uint8_t> (random()); break;
                case 1: // a length field set to its largest value
                    for (size_t at = below (headerBytes - 4), i = 0; i < 4; ++i)
                        byteAt (bytes, at + i) = 0xff;
                    break;
                default: bytes.setSize (below (bytes.getSize())); break;
            }
            SCOPED_TRACE (std::string (name) + ", mutation " + std::to_string (mutation));
            const auto damaged = scratch.file ("damaged-" + juce::String (name));
            writeBytes (damaged, bytes);
            const auto output = scratch.file ("out.wav");
            output.deleteFile();

            const auto run = RenderProcess ({ damaged.getFullPathName(), output.getFullPathName(), "--tail", "0.05" })
                                 .finish (std::chrono::seconds (60));
            EXPECT_TRUE (run.exitCode == 0 || run.exitCode == 3) << run.output;
            EXPECT_LT (output.getSize(), 64 * 1024 * 1024) << run.output;
            EXPECT_TRUE (run.exitCode != 3 || ! output.exists()) << "an output for a file that is not audio";
            damaged.deleteFile();
            output.deleteFile();
            EXPECT_EQ (scratch.names(), sounds) << "a temporary file was left behind";
        }
    }
}

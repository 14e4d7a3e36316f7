// Damaged and forged input files, one of each kind that once held the tool for
// minutes, took gigabytes or rendered silence without a word. Each is made here, a
// few bytes to a few kilobytes, and must be refused at once with one line naming
// it, or rendered as far as its real audio goes; either way promptly, in little
// memory, and without touching anything but the output of a render.

#include "RenderProcess.h"
#include "RenderToolSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>

namespace
{
using Bytes = std::string;

constexpr int refused = 3;
constexpr int rendered = 0;
constexpr int rate = 48000;
constexpr int frames = 1000;
constexpr double tailSeconds = 0.1;
constexpr double writtenSeconds = 0.05;
// The most audio any of the files holds.
constexpr int64_t mostAudioFrames = static_cast<int64_t> (writtenSeconds * rate);

Bytes littleEndian (uint64_t value, int bytes)
{
    Bytes out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char> ((value >> (8 * i)) & 0xff);
    return out;
}

Bytes bigEndian (uint64_t value, int bytes)
{
    Bytes out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char> ((value >> (8 * i)) & 0xff);
    return out;
}

// A sine, as 16-bit samples, interleaved.
Bytes samples16 (int channels, bool bigEndianSamples)
{
    Bytes out;
    for (int frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel)
        {
            const auto value = static_cast<uint16_t> (static_cast<int16_t> (std::lround (8000.0 * std::sin (0.05 * frame))));
            out += bigEndianSamples ? bigEndian (value, 2) : littleEndian (value, 2);
        }
    return out;
}

// A RIFF chunk; its size field says `declared` when given.
Bytes riffChunk (const char* id, const Bytes& payload, std::optional<uint32_t> declared = {})
{
    auto chunk = Bytes (id, 4) + littleEndian (declared.value_or (static_cast<uint32_t> (payload.size())), 4) + payload;
    return payload.size() % 2 == 0 ? chunk : chunk + '\0';
}

Bytes wav (const std::vector<Bytes>& chunks)
{
    Bytes body = "WAVE";
    for (const auto& chunk : chunks)
        body += chunk;
    return "RIFF" + littleEndian (body.size(), 4) + body;
}

Bytes fmtChunk (uint32_t sampleRate, int channels, int bits, int format = 1)
{
    const auto bytesPerSample = (bits + 7) / 8;
    return riffChunk ("fmt ", littleEndian (static_cast<uint64_t> (format), 2) + littleEndian (static_cast<uint64_t> (channels), 2)
                                  + littleEndian (sampleRate, 4)
                                  + littleEndian (static_cast<uint64_t> (sampleRate) * static_cast<uint64_t> (channels * bytesPerSample), 4)
                                  + littleEndian (static_cast<uint64_t> (channels * bytesPerSample), 2)
                                  + littleEndian (static_cast<uint64_t> (bits), 2));
}

Bytes dataChunk (int channels) { return riffChunk ("data", samples16 (channels, false)); }

// A 16-bit WAV file whose header says `bits` per sample.
Bytes wavWithBits (int bits)
{
    return wav ({ fmtChunk (rate, 2, bits), dataChunk (2) });
}

// A stereo 16-bit WAV file with `metadata` before its data chunk.
Bytes wavWith (const Bytes& metadata) { return wav ({ fmtChunk (rate, 2, 16), metadata, dataChunk (2) }); }

// A chunk that says it is huge and holds `bytes` bytes.
Bytes claimingChunk (const char* id, uint32_t declared, size_t bytes = 64)
{
    return Bytes (id, 4) + littleEndian (declared, 4) + Bytes (bytes, '\1');
}

// The 80-bit extended number an AIFF file gives its sample rate in.
Bytes extended (uint32_t whole)
{
    if (whole == 0)
        return Bytes (10, '\0');
    int exponent = 31;
    while ((whole & 0x80000000u) == 0)
    {
        whole <<= 1;
        --exponent;
    }
    return bigEndian (static_cast<uint64_t> (16383 + exponent), 2) + bigEndian (static_cast<uint64_t> (whole) << 32, 8);
}

Bytes aiffChunk (const char* id, const Bytes& payload)
{
    auto chunk = Bytes (id, 4) + bigEndian (payload.size(), 4) + payload;
    return payload.size() % 2 == 0 ? chunk : chunk + '\0';
}

// A stereo AIFF file holding `frames` 16-bit frames whose header says `declaredFrames`
// frames of `bits` bits.
Bytes aiff (uint32_t declaredFrames, int bits)
{
    const auto comm = aiffChunk ("COMM", bigEndian (2, 2) + bigEndian (declaredFrames, 4) + bigEndian (static_cast<uint64_t> (bits), 2) + extended (rate));
    const auto ssnd = aiffChunk ("SSND", Bytes (8, '\0') + samples16 (2, true));
    const auto body = "AIFF" + comm + ssnd;
    return "FORM" + bigEndian (body.size(), 4) + body;
}

// A genuine file of a format libsndfile writes, damaged by `damage`.
Bytes written (int format, int channels, const std::function<void (Bytes&)>& damage = {}, double seconds = writtenSeconds)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("genuine");
    writeAudio (file, testSignal (rate, channels, seconds), format);
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    Bytes bytes (static_cast<const char*> (block.getData()), block.getSize());
    if (damage)
        damage (bytes);
    return bytes;
}

// The 36-bit total in a FLAC file's STREAMINFO block, which comes first.
void setFlacTotal (Bytes& flac, uint64_t total)
{
    flac[21] = static_cast<char> ((static_cast<uint8_t> (flac[21]) & 0xf0) | ((total >> 32) & 0x0f));
    for (int i = 0; i < 4; ++i)
        flac[static_cast<size_t> (22 + i)] = static_cast<char> ((total >> (8 * (3 - i))) & 0xff);
}

void cutToHalf (Bytes& bytes) { bytes.resize (bytes.size() / 2); }

// Found by the audio input fuzzer: an AIFF file whose comment chunk claims 1.1 GB and
// 65,535 comments, which libsndfile would read one by one past the end of the file.
const unsigned char aiffWithEndlessComments[] = {
    0x46, 0x4f, 0x52, 0x4d, 0x00, 0x00, 0x00, 0xae, 0x41, 0x49, 0x46, 0x46, 0x4f, 0x4d,
    0x43, 0x4d, 0x00, 0x00, 0x00, 0x12, 0x00, 0x01, 0x00, 0x00, 0x00, 0x40, 0x46, 0x4f,
    0x52, 0x4d, 0x00, 0x00, 0x01, 0xae, 0x41, 0x49, 0x46, 0x46, 0x43, 0x4f, 0x4d, 0x54,
    0x43, 0x4f, 0x4d, 0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x69,
    0x00, 0x53, 0x53, 0x4e, 0x44, 0x00, 0x00, 0x00, 0x69, 0x00, 0x00, 0x00, 0x74, 0x74,
    0x74, 0x74, 0x74, 0x74, 0x74, 0x74, 0x74, 0x74, 0x74, 0x74, 0x74, 0x74, 0x74, 0x74,
    0x00, 0x00, 0xae, 0x41, 0x49, 0x46, 0x46, 0x43, 0x4b, 0x4d, 0xf7, 0xdf, 0xfd, 0x63,
    0x3e, 0x00, 0x53, 0x53, 0xfb, 0x3e, 0x4e,
};

// What the folder holds, file by file.
std::map<juce::String, juce::MemoryBlock> contentsOf (const ScratchFolder& scratch)
{
    std::map<juce::String, juce::MemoryBlock> found;
    for (const auto& name : scratch.names())
        scratch.file (name).loadFileAsData (found[name]);
    return found;
}

int64_t framesIn (const juce::File& file)
{
    SF_INFO info {};
    auto* handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);
    if (handle == nullptr)
        return -1;
    sf_close (handle);
    return info.frames;
}
} // namespace

TEST (RenderDamagedInput, RefusedOrRenderedPromptlyInLittleMemory)
{
    constexpr uint32_t megabytes200 = 200u * 1024 * 1024;
    constexpr uint32_t gigabytes2 = 0x80000000u;
    constexpr auto unreadable = ": libsndfile cannot read it (";

    struct Case
    {
        const char* name;
        std::function<Bytes()> bytes;
        int exitCode;
        const char* mentions; // for a refusal, why; for a render, a notice
    };
    const Case cases[] = {
        // Metadata chunks that claim more than the file holds.
        { "a cue chunk claiming 200 MB", [] { return wavWith (claimingChunk ("cue ", megabytes200)); }, refused,
          "its chunk \"cue \" claims 209715200 bytes, more than the file holds" },
        { "a smpl chunk claiming 200 MB", [] { return wavWith (claimingChunk ("smpl", megabytes200)); }, refused, "its chunk \"smpl\" claims" },
        { "an inst chunk claiming 200 MB", [] { return wavWith (claimingChunk ("inst", megabytes200)); }, refused, "its chunk \"inst\" claims" },
        { "a bext chunk claiming 2 GB", [] { return wavWith (claimingChunk ("bext", gigabytes2)); }, refused, "its chunk \"bext\" claims" },
        { "a cue chunk claiming 200 MB after the audio",
          [] { return wav ({ fmtChunk (rate, 2, 16), dataChunk (2), claimingChunk ("cue ", megabytes200) }); }, refused, "its chunk \"cue \" claims" },
        { "a LIST chunk claiming 4 GB, found by the fuzzer", [] { return wav ({ fmtChunk (rate, 2, 16), claimingChunk ("LIST", 0xff000010u, 200) }); },
          refused, "its chunk \"LIST\" claims 4278190096 bytes" },
        { "an audio chunk cut short, then nothing", [] { return wav ({ fmtChunk (rate, 2, 16), claimingChunk ("data", megabytes200, 4000) }); },
          rendered, "" },
        // Sample rates and channels.
        { "a forged sample rate of 2,139,077,504 Hz", [] { return wav ({ fmtChunk (2139077504u, 2, 32, 3), dataChunk (2) }); },
          refused, "its sample rate is 2139077504 Hz; files from 1000 Hz to 768000 Hz can be rendered" },
        { "a sample rate of 800 kHz", [] { return wav ({ fmtChunk (800000, 2, 16), dataChunk (2) }); }, refused, "its sample rate is 800000 Hz" },
        { "a sample rate of 500 Hz", [] { return wav ({ fmtChunk (500, 2, 16), dataChunk (2) }); }, refused, "its sample rate is 500 Hz" },
        { "a sample rate of 0 Hz", [] { return wav ({ fmtChunk (0, 2, 16), dataChunk (2) }); }, refused, unreadable },
        { "three channels", [] { return wav ({ fmtChunk (rate, 3, 16), dataChunk (3) }); }, refused, "it has 3 channels" },
        { "six channels of FLAC", [] { return written (SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 6, {}, 0.01); }, refused, "it has 6 channels" },
        // Lengths.
        { "an AIFF file declaring 0xFFFFFFFF frames", [] { return aiff (0xffffffffu, 16); }, rendered, "" },
        { "a FLAC file with a 36-bit sample count", [] { return written (SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, [] (Bytes& b) { setFlacTotal (b, 0xfffffffffull); }); },
          rendered, "its header declares 1431655.765 s (68719476735 frames)" },
        { "a WAV file without a data chunk", [] { return wav ({ fmtChunk (rate, 2, 16) }); }, refused, unreadable },
        { "a WAV file cut in half", [] { return written (SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, cutToHalf); }, rendered, "" },
        { "an AIFF file cut in half", [] { return written (SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, cutToHalf); }, rendered, "" },
        // Its one FLAC frame is cut, so no audio is left.
        { "a FLAC file cut in half", [] { return written (SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, cutToHalf); }, refused, "it holds no audio" },
        // Cut inside the codec's setup.
        { "an Ogg Vorbis file cut in half", [] { return written (SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, cutToHalf); }, refused, unreadable },
        { "a WAV header alone", [] { return wavWithBits (16).substr (0, 44); }, refused, "it holds no audio" },
        { "twelve bytes", [] { return wavWithBits (16).substr (0, 12); }, refused, unreadable },
        // Sample sizes.
        { "a WAV file of 7-bit samples", [] { return wavWithBits (7); }, rendered, "" },
        { "a WAV file of 12-bit samples", [] { return wavWithBits (12); }, rendered, "" },
        { "an AIFF file claiming 65,535 comments",
          [] { return Bytes (reinterpret_cast<const char*> (aiffWithEndlessComments), sizeof (aiffWithEndlessComments)); },
          refused, "its chunk \"COMT\" claims" },
        { "an AIFF file of 0-bit samples", [] { return aiff (frames, 0); }, refused, unreadable },
        { "an AIFF file of 99-bit samples", [] { return aiff (frames, 99); }, refused, unreadable },
    };

    // What a render of a small sound file takes, for comparison.
    ScratchFolder reference;
    writeAudio (reference.file ("in.wav"), testSignal (rate, 2, 0.05), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const auto sound = RenderProcess ({ reference.file ("in.wav").getFullPathName(), reference.file ("out.wav").getFullPathName(),
                                        "--tail", juce::String (tailSeconds) })
                           .finish (std::chrono::seconds (60));
    ASSERT_EQ (sound.exitCode, 0) << sound.output;
    constexpr double moreMegabytesAllowed = 100.0;
    constexpr double cpuSecondsAllowed = 1.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScratchFolder scratch;
        const auto input = scratch.file ("damaged.wav");
        const auto bytes = c.bytes();
        ASSERT_TRUE (input.replaceWithData (bytes.data(), bytes.size()));
        ASSERT_LE (bytes.size(), 8192u);
        const auto output = scratch.file ("out.wav");
        ASSERT_TRUE (output.replaceWithText ("an earlier render worth keeping"));
        const auto before = contentsOf (scratch);

        const auto run = RenderProcess ({ input.getFullPathName(), output.getFullPathName(), "--tail", juce::String (tailSeconds) })
                             .finish (std::chrono::seconds (20));

        EXPECT_EQ (run.exitCode, c.exitCode) << run.output;
        EXPECT_NE (run.output.find (c.mentions), std::string::npos) << run.output;
        EXPECT_LT (run.cpuSeconds, cpuSecondsAllowed) << run.output;
        EXPECT_LT (run.peakMegabytes, sound.peakMegabytes + moreMegabytesAllowed) << run.output;
        std::printf ("  %-45s exit %d, %.2f s CPU, %.0f MB: %s", c.name, run.exitCode, run.cpuSeconds, run.peakMegabytes,
                     run.output.c_str());

        if (c.exitCode == refused)
        {
            EXPECT_EQ (run.output.rfind ("velunor-render: cannot render " + input.getFullPathName().toStdString() + ": ", 0), 0u)
                << run.output;
            EXPECT_EQ (std::count (run.output.begin(), run.output.end(), '\n'), 1) << run.output;
            EXPECT_TRUE (contentsOf (scratch) == before) << "a file was written, changed or left behind";
        }
        else
        {
            // No more than the audio there is, and the tail.
            const auto written = framesIn (output);
            EXPECT_GT (written, 0) << run.output;
            EXPECT_LE (written, mostAudioFrames + static_cast<int64_t> (tailSeconds * rate)) << run.output;
            EXPECT_EQ (scratch.names(), juce::StringArray ({ "damaged.wav", "out.wav" }));
        }
    }
}

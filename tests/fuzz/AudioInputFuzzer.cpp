// Coverage-guided fuzzing of the way velunor-render opens and reads an input file
// (SoundFileInput, on libsndfile), built in a fuzzing build tree only
// (VELUNOR_SANITIZER=fuzzer). For every input nothing may crash, leak, hang or take
// much memory; a file is either refused with one line naming it, or read to its
// end within the bounds the render relies on.

#include "SoundFileInput.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace
{
constexpr int blockSize = 4096;
// A highly compressed file can hold hours of audio in a few kilobytes; reading on
// past this finds nothing new and only slows the fuzzer down.
constexpr int64_t mostFramesRead = int64_t { 1 } << 16;

void require (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "broken: %s\n", what);
        std::abort();
    }
}

// The input as a file on a path, as the render opens it; in memory, not on a disk.
const std::string& inputPath (const uint8_t* data, size_t size)
{
    static const int file = memfd_create ("velunor-audio-input", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string (file);
    require (file >= 0 && ftruncate (file, 0) == 0, "the in-memory file can be emptied");
    for (size_t written = 0; written < size;)
    {
        const auto step = pwrite (file, data + written, size - written, static_cast<off_t> (written));
        require (step > 0, "the input can be written to the in-memory file");
        written += static_cast<size_t> (step);
    }
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto& path = inputPath (data, size);
    try
    {
        SoundFileInput input (path, blockSize);
        require (input.sampleRate() >= SoundFileInput::lowestSampleRate
                     && input.sampleRate() <= SoundFileInput::highestSampleRate,
                 "the sample rate is within the bounds");
        require (input.channels() >= 1 && input.channels() <= SoundFileInput::mostChannels, "mono or stereo");
        require (input.declaredFrames() >= 0, "a length of no frames or more");

        std::vector<float> left (blockSize), right (blockSize);
        while (input.framesRead() < mostFramesRead)
        {
            const auto got = input.read (left.data(), right.data(), blockSize);
            require (got >= 0 && got <= blockSize, "a read returns at most the frames asked for");
            if (got < blockSize)
            {
                require (input.ended(), "a short read ends the audio");
                require (input.read (left.data(), right.data(), blockSize) == 0, "nothing after the end");
                break;
            }
        }
    }
    catch (const AudioInputError& refusal)
    {
        const std::string message = refusal.what();
        require (message.find (path) != std::string::npos, "a refusal names the file");
        require (message.find ('\n') == std::string::npos, "a refusal is one line");
    }
    return 0;
}

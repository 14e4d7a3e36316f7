#pragma once

#include "FileReplacement.h"

#include <cstdint>
#include <vector>

struct sf_private_tag;

// A stereo WAV file (32-bit float, or 16- or 24-bit) written with libsndfile beside
// its final name and renamed into place by commit() (see FileReplacement), so that a
// render that fails, on a full disk too, never leaves a partial file under that name
// nor loses the file it replaces. libsndfile writes through FileReplacement, which
// checks every byte, the header it writes last included.
class SoundFileOutput
{
public:
    static constexpr int channels = 2;

    // Throws RenderFailure (output) when the file cannot be created.
    SoundFileOutput (const juce::File& target, int sampleRate, int bitsPerSample);
    ~SoundFileOutput();

    // Throws RenderFailure (output) when the frames cannot be written.
    void write (const float* left, const float* right, int frames);

    // Finishes the file and gives it its name; throws RenderFailure (output).
    void commit();

    SoundFileOutput (const SoundFileOutput&) = delete;
    SoundFileOutput& operator= (const SoundFileOutput&) = delete;

private:
    FileReplacement replacement;
    int64_t length = 0; // the furthest byte written, for libsndfile
    sf_private_tag* file = nullptr;
    std::vector<float> interleaved;

    friend struct SoundFileOutputIo;
};

#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct sf_private_tag;

// An input that cannot be rendered: the message is one line naming the file.
class AudioInputError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A WAV, AIFF, FLAC or Ogg Vorbis file read with libsndfile, which checks every
// chunk against the file and reads no further than the audio really there. It is
// read as a stream, a block at a time, so memory stays the same however long the
// file is or claims to be.
class SoundFileInput
{
public:
    static constexpr int lowestSampleRate = 1000;
    static constexpr int highestSampleRate = 768000;
    static constexpr int mostChannels = 2;

    // Opens a regular file for reads of up to `largestRead` frames. Throws
    // AudioInputError for anything that is not a mono or stereo file in one of those
    // formats at a sample rate from 1 kHz to 768 kHz.
    SoundFileInput (const std::string& path, int largestRead);
    ~SoundFileInput();

    SoundFileInput (const SoundFileInput&) = delete;
    SoundFileInput& operator= (const SoundFileInput&) = delete;

    int sampleRate() const { return rate; }
    int channels() const { return channelCount; }

    // The frames the file says it holds (0 when it does not say); a damaged
    // compressed file may hold fewer.
    int64_t declaredFrames() const { return declared; }

    // Reads the next frames into `left` and `right` (a mono file feeds both) and
    // returns how many; fewer than asked only once the audio has ended, and then 0
    // from every later read. A file that cannot be decoded further ends there.
    int read (float* left, float* right, int frames);

    int64_t framesRead() const { return done; }
    bool ended() const { return atEnd; }

private:
    sf_private_tag* file = nullptr;
    int rate = 0;
    int channelCount = 0;
    int64_t declared = 0;
    int64_t done = 0;
    bool atEnd = false;
    std::vector<float> interleaved;
};

/*
 * Gives libsndfile a set of callbacks, so that its output goes through the member replacement and
 * not to a file it opens itself. The constructor opens the stream with this object as the
 * callbacks' user pointer, write() interleaves two channels and passes them on, and commit()
 * closes the stream before it commits the replacement. The callbacks share the position kept by
 * replacement and the member length.
 */
#include "SoundFileOutput.h"

#include "RenderFailure.h"

#include <sndfile.h>

#include <algorithm>

// libsndfile's file operations, done by the checked replacement file.
struct SoundFileOutputIo
{
    static SoundFileOutput& of (void* user) { return *static_cast<SoundFileOutput*> (user); }

    static sf_count_t length (void* user) { return of (user).length; }

    static sf_count_t seek (sf_count_t offset, int whence, void* user)
    {
        auto& output = of (user);
        // The offset counts from the start, the current position or the furthest byte written:
        // with length 1000, SEEK_END and -44 lead to 956.
        const auto base = whence == SEEK_CUR ? output.replacement.position() : whence == SEEK_END ? output.length : 0;
        return output.replacement.seek (base + offset) ? output.replacement.position() : -1;
    }

    static sf_count_t read (void*, sf_count_t, void*) { return 0; }

    static sf_count_t write (const void* bytes, sf_count_t count, void* user)
    {
        auto& output = of (user);
        if (count <= 0 || ! output.replacement.put (bytes, static_cast<size_t> (count)))
            return 0;
        // Going back to rewrite the header must not shrink the length, so it only grows.
        output.length = std::max (output.length, output.replacement.position());
        return count;
    }

    static sf_count_t tell (void* user) { return of (user).replacement.position(); }
};

namespace
{
int wavFormat (int bitsPerSample)
{
    switch (bitsPerSample)
    {
        case 16: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        case 24: return SF_FORMAT_WAV | SF_FORMAT_PCM_24;
        default: return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    }
}
} // namespace

SoundFileOutput::SoundFileOutput (const juce::File& target, int sampleRate, int bitsPerSample)
    : replacement (target)
{
    SF_VIRTUAL_IO io { SoundFileOutputIo::length, SoundFileOutputIo::seek, SoundFileOutputIo::read,
                       SoundFileOutputIo::write, SoundFileOutputIo::tell };
    SF_INFO info {};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = wavFormat (bitsPerSample);
    // The stream keeps this pointer for its callbacks, so the object must stay where it is; the
    // deleted copy operations ensure that.
    file = sf_open_virtual (&io, SFM_WRITE, &info, this);
    if (file == nullptr)
        replacement.fail();

    // Whole numbers clip at full scale rather than wrap round; no time stamp (in a
    // PEAK chunk), so that the same render writes the same bytes.
    sf_command (file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_command (file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
}

SoundFileOutput::~SoundFileOutput()
{
    if (file != nullptr)
        sf_close (file);
}

void SoundFileOutput::write (const float* left, const float* right, int frames)
{
    if (frames <= 0)
        return;
    // The buffer grows to the largest block seen and is then reused.
    interleaved.resize (std::max (interleaved.size(), static_cast<size_t> (frames) * channels));
    for (int frame = 0; frame < frames; ++frame)
    {
        interleaved[static_cast<size_t> (frame) * 2] = left[frame];
        interleaved[static_cast<size_t> (frame) * 2 + 1] = right[frame];
    }
    // The count returned is in frames, not samples.
    if (sf_writef_float (file, interleaved.data(), frames) != frames)
        replacement.fail();
}

void SoundFileOutput::commit()
{
    // Writes the header, through the checked file.
    sf_close (file);
    // Keeps the destructor from closing the stream a second time.
    file = nullptr;
    replacement.commit();
}

#include "SoundFileInput.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
[[noreturn]] void refuse (const std::string& path, const std::string& why)
{
    throw AudioInputError ("cannot render " + path + ": " + why);
}

// libsndfile's messages end with a full stop and may span lines; a message here is one line.
std::string oneLine (const char* text)
{
    std::string line (text != nullptr ? text : "");
    std::replace (line.begin(), line.end(), '\n', ' ');
    while (! line.empty() && (line.back() == '.' || line.back() == ' '))
        line.pop_back();
    return line;
}

// libsndfile 1.2.0 walks a chunk as far as its size field claims, reading on past
// the end of the file: a LIST chunk claiming 4 GB in a file of 273 bytes holds it for
// many minutes of CPU. So every chunk of a RIFF or IFF file (WAV, AIFF) must lie
// inside the file, but for the audio chunk, which a file cut short ends in. Each step
// moves on by at least a chunk header, so this reads at most one header per 8 bytes.
std::optional<std::string> chunkBeyondTheEnd (int descriptor, int64_t fileSize)
{
    unsigned char header[12];
    if (pread (descriptor, header, sizeof (header), 0) != static_cast<ssize_t> (sizeof (header)))
        return std::nullopt;

    const auto is = [] (const unsigned char* bytes, const char* id) { return std::memcmp (bytes, id, 4) == 0; };
    const auto bigEndian = is (header, "RIFX") || is (header, "FORM");
    // RF64 keeps the audio chunk's real size elsewhere (ds64): nothing after it is looked at.
    const auto stopAtAudio = is (header, "RF64");
    if (! (is (header, "RIFF") || stopAtAudio || bigEndian))
        return std::nullopt;
    const auto* audioChunk = is (header, "FORM") ? "SSND" : "data";

    for (int64_t position = sizeof (header); position + 8 <= fileSize;)
    {
        unsigned char chunk[8];
        if (pread (descriptor, chunk, sizeof (chunk), position) != static_cast<ssize_t> (sizeof (chunk)))
            break;
        uint32_t size = 0;
        for (int i = 0; i < 4; ++i)
            size |= static_cast<uint32_t> (chunk[bigEndian ? 7 - i : 4 + i]) << (8 * i);
        const auto end = position + 8 + static_cast<int64_t> (size);

        if (is (chunk, audioChunk) && (stopAtAudio || end >= fileSize))
            return std::nullopt;
        if (end > fileSize)
        {
            std::string id (reinterpret_cast<const char*> (chunk), 4);
            std::replace_if (id.begin(), id.end(), [] (char c) { return c < ' ' || c > '~'; }, '?');
            return "its chunk \"" + id + "\" claims " + std::to_string (size) + " bytes, more than the file holds";
        }
        position = end + (size & 1); // chunks start on even bytes
    }
    return std::nullopt;
}

bool isReadFormat (int format)
{
    switch (format & SF_FORMAT_TYPEMASK)
    {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_RF64:
        case SF_FORMAT_AIFF:
        case SF_FORMAT_FLAC:
            return true;
        case SF_FORMAT_OGG:
            return (format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS;
        default:
            return false;
    }
}
} // namespace

SoundFileInput::SoundFileInput (const std::string& path, int largestRead)
{
    // A device or a pipe could be endless or never answer: the file opened (without
    // waiting, should it be a pipe) is what is checked and then read.
    const auto descriptor = open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        refuse (path, errno == ENOENT ? "there is no such file" : std::strerror (errno));
    struct stat status {};
    if (fstat (descriptor, &status) != 0 || ! S_ISREG (status.st_mode))
    {
        close (descriptor);
        refuse (path, "it is not a regular file");
    }

    if (const auto overrun = chunkBeyondTheEnd (descriptor, status.st_size))
    {
        close (descriptor);
        refuse (path, *overrun);
    }

    SF_INFO info {};
    file = sf_open_fd (descriptor, SFM_READ, &info, SF_TRUE);
    if (file == nullptr)
        refuse (path, "libsndfile cannot read it (" + oneLine (sf_strerror (nullptr)) + ")");

    try
    {
        if (! isReadFormat (info.format))
            refuse (path, "it is not WAV, AIFF, FLAC or Ogg Vorbis audio");
        if (info.channels < 1 || info.channels > mostChannels)
            refuse (path, "it has " + std::to_string (info.channels) + " channels; only mono and stereo files can be rendered");
        if (info.samplerate < lowestSampleRate || info.samplerate > highestSampleRate)
            refuse (path, "its sample rate is " + std::to_string (info.samplerate) + " Hz; files from "
                              + std::to_string (lowestSampleRate) + " Hz to " + std::to_string (highestSampleRate)
                              + " Hz can be rendered");
    }
    catch (...)
    {
        sf_close (file);
        throw;
    }

    rate = info.samplerate;
    channelCount = info.channels;
    // A FLAC file need not state its length; libsndfile then says "as long as you like".
    declared = info.frames == SF_COUNT_MAX ? 0 : std::max<sf_count_t> (info.frames, 0);
    interleaved.resize (static_cast<size_t> (largestRead) * static_cast<size_t> (channelCount));
}

SoundFileInput::~SoundFileInput() { sf_close (file); }

int SoundFileInput::read (float* left, float* right, int frames)
{
    frames = std::clamp (frames, 0, static_cast<int> (interleaved.size()) / channelCount);
    const auto got = atEnd ? 0 : static_cast<int> (std::max<sf_count_t> (0, sf_readf_float (file, interleaved.data(), frames)));
    atEnd = got < frames;

    for (int frame = 0; frame < got; ++frame)
    {
        const auto* samples = interleaved.data() + frame * channelCount;
        left[frame] = samples[0];
        right[frame] = samples[channelCount - 1];
    }
    done += got;
    return got;
}

/*
 * Writes a file under a temporary name and renames it over the target once it is flushed, synced
 * and closed. Writing steps pass through check, which keeps the first error for the final message;
 * put and seek only report failure, while write, commit and fail throw. The object is settled
 * once, by a successful rename or by abandon, and until then the destructor removes the temporary
 * file.
 */
#include "FileReplacement.h"

#include "Interruption.h"
#include "RenderFailure.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#ifdef _WIN32
 #include <io.h>
#else
 #include <unistd.h>
#endif

namespace
{
bool syncToDisk (std::FILE* file)
{
   #ifdef _WIN32
    return _commit (_fileno (file)) == 0;
   #else
    return fsync (fileno (file)) == 0;
   #endif
}

std::filesystem::path pathOf (const juce::File& file) { return std::filesystem::path (file.getFullPathName().toStdString()); }

// A hidden name in the target's folder, so that the final rename never crosses
// file systems.
juce::File temporarySibling (const juce::File& target)
{
    // For a target "take.wav" the name is ".take-", random hex digits, then ".wav.part"; the
    // random part lets a retry after a collision use a different name.
    return target.getSiblingFile ("." + target.getFileNameWithoutExtension() + "-"
                                  + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())
                                  + target.getFileExtension() + ".part");
}
} // namespace

FileReplacement::FileReplacement (const juce::File& targetFile) : target (targetFile)
{
    // "x" never opens a file that is already there; another name is tried then.
    for (int attempt = 0; attempt < 8 && file == nullptr; ++attempt)
    {
        temporary = temporarySibling (target);
        file = std::fopen (temporary.getFullPathName().toRawUTF8(), "wbx");
    }
    if (file == nullptr)
        throw RenderFailure (ExitCode::output, "cannot write " + target.getFullPathName().toStdString() + ": "
                                                   + std::strerror (errno));
    // Registered only after the exclusive open has succeeded, so the path named for removal is a
    // file this object created.
    removeIfEndedAtOnce (temporary);
}

FileReplacement::~FileReplacement()
{
    // Covers an object dropped without commit, for instance while an exception unwinds. After
    // commit or fail, settled is true and nothing is left to do.
    if (! settled)
        abandon();
}

void FileReplacement::write (const void* bytes, size_t size)
{
    if (! put (bytes, size))
        fail();
}

void FileReplacement::commit()
{
    // closeFile comes first so that its own errors count too. The test of firstError stops the
    // rename when an earlier put or seek failed and its caller ignored the result.
    if (! closeFile() || ! firstError.empty())
        fail();

    std::error_code error;
    std::filesystem::rename (pathOf (temporary), pathOf (target), error);
    if (error)
    {
        firstError = error.message();
        fail();
    }
    // From here the temporary name no longer exists, so neither the destructor nor the registered
    // removal has anything to clean up.
    settled = true;
    forgetRemoval (temporary);
}

bool FileReplacement::put (const void* bytes, size_t size)
{
    // Cleared so that check cannot report an error left over from some earlier call.
    errno = 0;
    // An empty write succeeds without calling fwrite, as long as the file is open.
    return check (file != nullptr && (size == 0 || std::fwrite (bytes, 1, size, file) == size));
}

bool FileReplacement::seek (int64_t newPosition)
{
    errno = 0;
   #ifdef _WIN32
    return check (file != nullptr && _fseeki64 (file, newPosition, SEEK_SET) == 0);
   #else
    return check (file != nullptr && fseeko (file, static_cast<off_t> (newPosition), SEEK_SET) == 0);
   #endif
}

int64_t FileReplacement::position() const
{
    if (file == nullptr)
        return -1;
   #ifdef _WIN32
    return _ftelli64 (file);
   #else
    return static_cast<int64_t> (ftello (file));
   #endif
}

bool FileReplacement::flushBuffer()
{
    errno = 0;
    return check (file != nullptr && std::fflush (file) == 0);
}

bool FileReplacement::check (bool succeeded)
{
    // Only the first failure is recorded, since later ones are often just its consequences.
    if (! succeeded && firstError.empty())
        firstError = errno != 0 ? std::strerror (errno) : "the write failed";
    return succeeded;
}

bool FileReplacement::closeFile()
{
    if (file == nullptr)
        return false;

    // Each step runs even after one has failed, so that the file is closed.
    const auto flushed = flushBuffer();
    // The order matters: syncing covers only what the C library has already handed to the system,
    // so its buffer is flushed first.
    const auto synced = flushed && check (syncToDisk (file));
    const auto closed = check (std::fclose (file) == 0);
    // Cleared even when fclose reports an error, because the stream may not be used again and
    // abandon would otherwise close it twice.
    file = nullptr;
    return flushed && synced && closed;
}

void FileReplacement::abandon()
{
    if (file != nullptr)
    {
        std::fclose (file);
        file = nullptr;
    }
    std::error_code ignored;
    std::filesystem::remove (pathOf (temporary), ignored);
    settled = true;
    forgetRemoval (temporary);
}

void FileReplacement::fail()
{
    // The temporary file is removed before the message is built, and the target has not been
    // touched, so an existing one can be reported as kept.
    abandon();
    const auto kept = target.exists() ? "; the file already there is kept as it was" : "";
    throw RenderFailure (ExitCode::output, "cannot write " + target.getFullPathName().toStdString() + ": "
                                               + (firstError.empty() ? "the write failed" : firstError) + kept);
}

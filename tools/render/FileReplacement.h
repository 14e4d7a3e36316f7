#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>
#include <string>

// A file written under a hidden temporary name beside its target and renamed
// over it only once every byte is known to be on the disk: each write, the
// flush to the disk and the close are checked. On any failure, or when it is
// abandoned, the temporary file is removed and whatever the target held before
// is left as it was.
class FileReplacement
{
public:
    // Throws RenderFailure (output) when the temporary file cannot be created.
    explicit FileReplacement (const juce::File& target);
    ~FileReplacement();

    // Writes all of `bytes`; throws RenderFailure (output) when that fails.
    void write (const void* bytes, size_t size);

    // For writers that go back to fill in a header (libsndfile): each returns false
    // when it fails, and commit() then fails with the first error met.
    bool put (const void* bytes, size_t size);
    bool seek (int64_t position);
    int64_t position() const;

    // Syncs and closes the file and gives it the target's name; throws
    // RenderFailure (output) if anything written did not reach the disk.
    void commit();

    // Removes the temporary file and throws RenderFailure (output) with the
    // first error met.
    [[noreturn]] void fail();

private:
    bool flushBuffer();
    bool check (bool succeeded);

    bool closeFile();
    void abandon();

    juce::File target;
    juce::File temporary;
    std::FILE* file = nullptr;
    std::string firstError; // empty while every step has succeeded
    bool settled = false;   // renamed into place, or removed

    JUCE_DECLARE_NON_COPYABLE (FileReplacement)
};

#pragma once

// A real file system with little room: a tmpfs of a few pages, mounted in a
// mount namespace of the test process alone. Programs the test starts see it;
// the rest of the machine never does, and it goes away with the process, even
// if the test crashes. Mounting needs the right to (root, as the test suite
// runs here); without it, `mounted()` is false and says why.

#include <juce_core/juce_core.h>

#include <string>

class TinyFilesystem
{
public:
    static constexpr size_t pageSize = 4096; // tmpfs counts whole pages

    TinyFilesystem (const juce::File& mountPoint, size_t pages);
    ~TinyFilesystem();

    bool mounted() const { return isMounted; }
    const std::string& whyNotMounted() const { return problem; }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    TinyFilesystem (const TinyFilesystem&) = delete;
    TinyFilesystem& operator= (const TinyFilesystem&) = delete;

private:
    juce::File folder;
    bool isMounted = false;
    std::string problem;
};

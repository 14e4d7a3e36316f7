#pragma once

#include <juce_core/juce_core.h>

// The tool's own temporary folder. The framework's hosts keep things in the
// temporary folder while a module is loaded (the LV2 host its copies of the LV2
// vocabulary bundles and a link to the module): given this folder as TMPDIR, they keep
// them here, and all of it goes when the tool ends, also when a request to
// stop ends it at once (see Interruption).
class TemporaryFolder
{
public:
    // Creates the folder inside the system's temporary folder and makes it the
    // process's TMPDIR. Call before the framework starts.
    TemporaryFolder();
    ~TemporaryFolder();

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

private:
    juce::File folder;
};

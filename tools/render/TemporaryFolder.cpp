/*
 * Creates a folder with a unique name, has it removed if the process is ended at once, and only
 * then points the temporary folder variable at it.
 */
#include "TemporaryFolder.h"

#include "Interruption.h"

#include <cstdlib>

TemporaryFolder::TemporaryFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("velunor-render-" + juce::Uuid().toString()))
{
    if (! folder.createDirectory())
    {
        folder = juce::File(); // the hosts keep using the system's folder
        return;
    }
    removeIfEndedAtOnce (folder);
   #ifdef _WIN32
    _putenv_s ("TMP", folder.getFullPathName().toRawUTF8());
   #else
    setenv ("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
   #endif
}

TemporaryFolder::~TemporaryFolder()
{
    // An empty path means that no folder was created.
    if (folder != juce::File())
        folder.deleteRecursively();
}

// velunor_editor_picture_check: checks a PNG of the editor of a fresh instance,
// as velunor-snapshot writes it, against the editor's pixel probes. It runs on
// the build machine and judges pictures drawn elsewhere too (the Windows build's,
// under Wine), so each platform's picture is held to the same probes.
//
//   velunor_editor_picture_check editor.png
//
// Exit status: 0 when every probe holds, 1 when one does not, 2 when the file is
// not a PNG picture.

#include "CorvanelAudioProcessor.h"
#include "EditorPictureProbes.h"
#include "PngPicture.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <limits>

namespace
{
constexpr int probesFailed = 1;
constexpr int notAPicture = 2;

// The editor's picture takes tens of kilobytes; a file far larger is not one.
constexpr juce::int64 maxFileBytes = 64 * 1024 * 1024;
} // namespace

int main (int argc, char** argv)
{
    // The processor's parameter tree runs a timer, which needs the message machinery.
    const juce::ScopedJuceInitialiser_GUI framework;

    if (argc != 2)
    {
        std::cerr << "usage: velunor_editor_picture_check editor.png\n";
        return notAPicture;
    }

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1]));
    juce::MemoryBlock bytes;
    const auto decoded = file.getSize() <= maxFileBytes && file.loadFileAsData (bytes)
                             ? decodePngPicture (bytes.getData(), bytes.getSize())
                             : std::nullopt;
    if (! decoded)
    {
        std::cerr << "velunor_editor_picture_check: no PNG picture in " << file.getFullPathName() << "\n";
        return notAPicture;
    }
    const auto& picture = *decoded;

    // velunor-snapshot draws a fresh instance, so its knobs point at the defaults.
    CorvanelAudioProcessor freshInstance;
    const auto defaultPosition = [&freshInstance] (const juce::String& parameterID)
    {
        auto* parameter = freshInstance.parameterState.getParameter (parameterID);
        return parameter != nullptr ? parameter->getDefaultValue() : std::numeric_limits<float>::quiet_NaN();
    };
    const auto results = checkEditorPicture (picture, defaultPosition);

    int failures = 0;
    for (const auto& result : results)
    {
        if (result.holds)
            continue;
        ++failures;
        std::cerr << "FAILED " << result.what << ": " << result.detail << "\n";
    }

    std::cout << file.getFileName() << ": " << (results.size() - size_t (failures)) << " of " << results.size()
              << " probes hold\n";
    return failures == 0 ? 0 : probesFailed;
}

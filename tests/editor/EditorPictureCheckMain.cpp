// velunor_editor_picture_check: checks a PNG of the editor of a fresh instance,
// as velunor-snapshot writes it, against the editor's pixel probes and, when one
// is named, against a golden picture (docs/editor.png) as far as pictures from
// different machines agree (GoldenPicture.h). It runs on the build machine and
// judges pictures drawn elsewhere too (the Windows build's, under Wine), so each
// platform's picture is held to the same probes.
//
//   velunor_editor_picture_check editor.png [--golden docs/editor.png]
//
// Exit status: 0 when every check holds, 1 when one does not, 2 when a file is
// not a PNG picture or the arguments are wrong.

#include "CorvanelAudioProcessor.h"
#include "EditorPictureProbes.h"
#include "GoldenPicture.h"
#include "PngPicture.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <limits>

namespace
{
constexpr int checksFailed = 1;
constexpr int notAPicture = 2;

// The editor's picture takes tens of kilobytes; a file far larger is not one.
constexpr juce::int64 maxFileBytes = 64 * 1024 * 1024;

std::optional<juce::Image> readPicture (const char* path)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path));
    juce::MemoryBlock bytes;
    const auto decoded = file.getSize() <= maxFileBytes && file.loadFileAsData (bytes)
                             ? decodePngPicture (bytes.getData(), bytes.getSize())
                             : std::nullopt;
    if (! decoded)
        std::cerr << "velunor_editor_picture_check: no PNG picture in " << file.getFullPathName() << "\n";
    return decoded;
}
} // namespace

int main (int argc, char** argv)
{
    // The processor's parameter tree runs a timer, which needs the message machinery.
    const juce::ScopedJuceInitialiser_GUI framework;

    const auto withGolden = argc == 4 && juce::String (argv[2]) == "--golden";
    if (argc != 2 && ! withGolden)
    {
        std::cerr << "usage: velunor_editor_picture_check editor.png [--golden golden.png]\n";
        return notAPicture;
    }

    const auto decoded = readPicture (argv[1]);
    const auto golden = withGolden ? readPicture (argv[3]) : std::nullopt;
    if (! decoded || (withGolden && ! golden))
        return notAPicture;
    const auto& picture = *decoded;

    // velunor-snapshot draws a fresh instance, so its knobs point at the defaults.
    CorvanelAudioProcessor freshInstance;
    const auto defaultPosition = [&freshInstance] (const juce::String& parameterID)
    {
        auto* parameter = freshInstance.parameterState.getParameter (parameterID);
        return parameter != nullptr ? parameter->getDefaultValue() : std::numeric_limits<float>::quiet_NaN();
    };
    auto results = checkEditorPicture (picture, defaultPosition);
    if (golden)
    {
        const auto againstGolden = compareWithGoldenPicture (picture, *golden);
        results.insert (results.end(), againstGolden.begin(), againstGolden.end());
    }

    int failures = 0;
    for (const auto& result : results)
    {
        if (result.holds)
            continue;
        ++failures;
        std::cerr << "FAILED " << result.what << ": " << result.detail << "\n";
    }

    std::cout << argv[1] << ": " << (results.size() - size_t (failures)) << " of " << results.size()
              << " checks hold\n";
    return failures == 0 ? 0 : checksFailed;
}

// Renders a fixed input through the module with the fixed series of settings of
// RenderScenes and writes the output as raw interleaved 32-bit floats. Renders of the
// same module built for different platforms are compared with velunor_compare_renders.
//
//   velunor_render <Velunor.vst3> <output.f32>

#include "HashedParameterId.h"
#include "RenderScenes.h"
#include "TestSignal.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
// IDs and positions are paired by column, so the order of render::parameterIds and of every
// scene's positions must stay the same.
void setAll (ParameterChanges& changes, const render::Scene& scene)
{
    for (std::size_t column = 0; column < std::size (render::parameterIds); ++column)
        changes.set (hashedParameterId (render::parameterIds[column]), scene.positions[column]);
}

// Interleaved output, or nothing when the module would not process.
std::vector<float> renderScenes (IPluginFactory& factory)
{
    // One instance plays all the scenes in a row, so the tail of one scene runs on into the next.
    Vst3Instance instance (factory);
    if (! instance.startProcessing (render::sampleRate, static_cast<int> (render::blockSize)))
        return {};

    // A scene is 256 * 288 = 73728 frames, so the burst period is 24576 frames: three bursts a
    // scene, each 8192 frames long and followed by 16384 of silence.
    const auto input = makeTestSignal (render::framesPerScene * render::sceneCount, render::framesPerScene / 3);
    std::vector<float> interleaved;
    interleaved.reserve (input.left.size() * 2);

    for (std::size_t start = 0; start < input.left.size(); start += render::blockSize)
    {
        const auto from = static_cast<std::ptrdiff_t> (start);
        // The input's length is a multiple of blockSize, so the last block ends exactly at the end
        // of the input.
        const auto to = from + static_cast<std::ptrdiff_t> (render::blockSize);
        std::vector<float> left (input.left.begin() + from, input.left.begin() + to);
        std::vector<float> right (input.right.begin() + from, input.right.begin() + to);

        ParameterChanges changes;
        // Frame 73728 opens scene 1, for instance. The other blocks pass an empty set of changes.
        if (start % render::framesPerScene == 0)
            setAll (changes, render::scenes[start / render::framesPerScene]);

        if (! instance.process (left, right, &changes))
            return {};

        // The buffers were processed in place and hold the output by now.
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            interleaved.push_back (left[i]);
            interleaved.push_back (right[i]);
        }
    }

    return interleaved;
}

bool writeRaw (const std::string& path, const std::vector<float>& samples)
{
    std::ofstream file (path, std::ios::binary);
    file.write (reinterpret_cast<const char*> (samples.data()),
                static_cast<std::streamsize> (samples.size() * sizeof (float)));
    // A file that did not open leaves the stream failed, so that is reported here as well.
    return static_cast<bool> (file);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::printf ("usage: %s <Velunor.vst3> <output.f32>\n", argv[0]);
        return 2;
    }

    const Vst3Module module (Vst3Module::libraryInBundle (argv[1]));
    auto* factory = module.createFactory();
    if (factory == nullptr)
    {
        std::printf ("the module did not load: %s\n", module.error().c_str());
        return 1;
    }

    const auto output = renderScenes (*factory);
    // The instance was destroyed when renderScenes returned, and the module lives until main ends,
    // so the factory is released between the two.
    factory->release();

    if (output.empty())
    {
        std::printf ("the module refused to process\n");
        return 1;
    }

    if (! writeRaw (argv[2], output))
    {
        std::printf ("could not write %s\n", argv[2]);
        return 1;
    }

    std::printf ("rendered %zu stereo frames in %zu scenes to %s\n", output.size() / 2, render::sceneCount, argv[2]);
    return 0;
}

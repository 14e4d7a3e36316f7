/*
 * Streams audio block by block from the input through the plug-in to the output, while RenderEnd
 * decides how many frames of each block count. The same buffers serve every block, and the
 * plug-in's output replaces its input in left and right. The file and the measured levels cover
 * the same kept frames.
 */
#include "RenderLoop.h"

#include "Interruption.h"
#include "RenderEnd.h"
#include "RenderFailure.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <vector>

namespace
{
constexpr double quietSecondsToStop = 1.0;

void stopIfRequested()
{
    if (const auto signalNumber = interruptionRequested())
        throw RenderInterrupted { signalNumber };
}
} // namespace

RenderResult renderThrough (HostedPlugin& plugin,
                            SoundFileInput& input,
                            SoundFileOutput& output,
                            int64_t tailFrames,
                            TerminalProgress& progress)
{
    const auto sampleRate = plugin.sampleRate();
    const auto blockSize = plugin.largestBlockSize();
    std::vector<float> left (static_cast<size_t> (blockSize)), right (left.size()), framePeaks (left.size());

    // The input's length is known once it ends: a damaged file may end before its
    // header says. Until then the end lies beyond any frame.
    RenderEnd end (std::numeric_limits<int64_t>::max(), tailFrames,
                   static_cast<int64_t> (std::llround (quietSecondsToStop * sampleRate)));
    RenderResult result;
    const auto cpuStart = std::clock();

    while (! end.finished())
    {
        stopIfRequested();

        // Every block is whole: silence follows the input's last frames.
        const auto read = input.read (left.data(), right.data(), blockSize);
        std::fill (left.begin() + read, left.end(), 0.0f);
        std::fill (right.begin() + read, right.end(), 0.0f);
        // Must come before keep(), which needs the true length to cut this block. With 1024 input
        // frames, blocks of 512 and no tail, the third read returns 0, the end is set to 1024 and
        // keep() then returns 0.
        if (input.ended())
            end.inputEndsAt (input.framesRead());

        plugin.process (left.data(), right.data(), left.size());

        for (size_t i = 0; i < framePeaks.size(); ++i)
            framePeaks[i] = std::max (std::abs (left[i]), std::abs (right[i]));

        // Never more than blockSize, so it fits an int; the rest of the last block is dropped.
        const auto kept = static_cast<int> (end.keep (framePeaks.data(), blockSize));
        output.write (left.data(), right.data(), kept);
        result.levels.add (left.data(), kept);
        result.levels.add (right.data(), kept);

        progress.update (static_cast<double> (end.framesKept()) / sampleRate);
    }
    // A request that arrives during the last block still counts, so the run does not pass for a
    // completed render.
    stopIfRequested();

    result.cpuSeconds = static_cast<double> (std::clock() - cpuStart) / CLOCKS_PER_SEC;
    result.frames = end.framesKept();
    result.endedAtLength = end.endedAtLength();
    return result;
}

// Compares two renders of velunor_render, scene by scene: the reference (from one
// platform) and another. Without "exact", each scene's residual must stay as far below
// the reference's level as RenderScenes asks.
//
//   velunor_compare_renders <reference.f32> <other.f32> [exact]

#include "CheckRunner.h"
#include "RenderScenes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// A file that cannot be opened yields an empty vector, which the size check in main then reports
// as a failure.
std::vector<float> readRaw (const std::string& path)
{
    std::ifstream file (path, std::ios::binary);
    const std::vector<char> bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
    // Integer division drops an incomplete last sample: 10 bytes give 2 floats, and the copy below
    // takes only their 8 bytes.
    std::vector<float> samples (bytes.size() / sizeof (float));
    std::copy (bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t> (samples.size() * sizeof (float)),
               reinterpret_cast<char*> (samples.data()));
    return samples;
}

// Running totals for one stretch of samples. Energies are sums of squares and not means, so their
// ratio does not depend on the length as long as both cover the same samples.
struct Difference
{
    double signalEnergy = 0, residualEnergy = 0, largest = 0;
    std::size_t differingSamples = 0;
    bool allFinite = true;

    // Residual level against the reference, in dB (minus infinity when identical).
    double residualDb() const { return 10.0 * std::log10 (residualEnergy / signalEnergy); }
};

Difference compare (const float* reference, const float* other, std::size_t count)
{
    Difference result;
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto ours = static_cast<double> (reference[i]), theirs = static_cast<double> (other[i]);
        // Tracked separately because std::max below keeps the old value when the new difference is
        // NaN, so a NaN would not show in the largest difference.
        result.allFinite = result.allFinite && std::isfinite (ours) && std::isfinite (theirs);
        result.signalEnergy += ours * ours;
        result.residualEnergy += (theirs - ours) * (theirs - ours);
        result.largest = std::max (result.largest, std::abs (theirs - ours));
        // Compared by value: 0.0 and -0.0 count as equal, while NaN differs even from NaN.
        result.differingSamples += ours != theirs ? 1 : 0;
    }
    return result;
}
} // namespace

int main (int argc, char** argv)
{
    const bool exact = argc == 4 && std::string (argv[3]) == "exact";
    // A fourth argument other than "exact" also ends here, so a misspelt mode is not taken for the
    // tolerant one.
    if (argc != 3 && ! exact)
    {
        std::printf ("usage: %s <reference.f32> <other.f32> [exact]\n", argv[0]);
        return 2;
    }

    const auto reference = readRaw (argv[1]);
    const auto other = readRaw (argv[2]);
    const auto samplesPerScene = 2 * render::framesPerScene;

    CheckRunner checks;
    checks.check (reference.size() == render::sceneCount * samplesPerScene && other.size() == reference.size(),
                  "both renders hold every scene");
    // The loop below indexes both buffers by scene, so it may run only on full-length renders. The
    // failed check above already makes finish() return 1.
    if (other.size() != reference.size() || reference.size() != render::sceneCount * samplesPerScene)
        return checks.finish();

    std::printf ("%-20s %10s %18s %10s\n", "scene", "differing", "largest difference", "residual");
    for (std::size_t index = 0; index < render::sceneCount; ++index)
    {
        const auto& scene = render::scenes[index];
        const auto offset = index * samplesPerScene;
        const auto difference = compare (reference.data() + offset, other.data() + offset, samplesPerScene);
        std::printf ("%-20s %9.1f%% %18.3g %7.1f dB\n", scene.name,
                     100.0 * static_cast<double> (difference.differingSamples) / static_cast<double> (samplesPerScene),
                     difference.largest, difference.residualDb());

        const std::string where = std::string (scene.name) + ": ";
        checks.check (difference.allFinite, where + "both renders are finite");
        // Requires a mean square above 0.001, about 0.032 RMS. Without it two silent renders would
        // pass as identical in exact mode.
        checks.check (difference.signalEnergy > 1e-3 * static_cast<double> (samplesPerScene), where + "the reference carries a signal");
        // Identical scenes pass the tolerant branch too, since minus infinity lies below any
        // finite limit.
        if (exact)
            checks.equal (difference.differingSamples, std::size_t (0), where + "the renders are identical");
        else
            checks.check (difference.residualDb() <= -scene.minimumResidualDistanceDb,
                          where + "the residual stays " + std::to_string (static_cast<int> (scene.minimumResidualDistanceDb))
                              + " dB below the signal");
    }

    // Printed for information only, with no check on it. Energies add up over all scenes, so loud
    // scenes weigh more than quiet ones.
    const auto whole = compare (reference.data(), other.data(), reference.size());
    std::printf ("%-20s %9.1f%% %18.3g %7.1f dB\n", "whole render",
                 100.0 * static_cast<double> (whole.differingSamples) / static_cast<double> (reference.size()), whole.largest,
                 whole.residualDb());
    return checks.finish();
}

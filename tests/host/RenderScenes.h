#pragma once

// The fixed series of settings that velunor_render plays the test input through, and
// how closely renders of the same module built for different platforms must agree
// in each of them.

#include <cstddef>
#include <iterator>

namespace render
{
constexpr double sampleRate = 48000.0;
constexpr std::size_t blockSize = 256;
constexpr std::size_t blocksPerScene = 288; // about 1.5 s
constexpr std::size_t framesPerScene = blockSize * blocksPerScene;

constexpr const char* parameterIds[] = { "dry", "wet", "size", "time", "predelay", "tone",
                                         "diffusion", "lowcut", "pregain", "freeze", "mod", "quality" };

struct Scene
{
    const char* name;
    // Normalised positions of parameterIds, set at the scene's first block.
    double positions[std::size (parameterIds)];
    // How far below the reference's level the difference between two platforms' renders
    // must stay in this scene.
    double minimumResidualDistanceDb;
};

extern const Scene scenes[5];
constexpr std::size_t sceneCount = std::size (scenes);
} // namespace render

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <optional>

// The largest side of a picture that decodePngPicture accepts; the editor's
// picture is 900 x 560, and a header claiming more is refused before any pixel
// memory is set aside.
inline constexpr unsigned maxPictureSide = 4096;

// Decodes a PNG held in memory into an ARGB image through libpng's simplified
// reader, which reports every error as a failure: a damaged or hostile file gives
// nothing, never a crash. (The framework's own PNG reader, built on the system's
// libpng, jumps into a dead stack frame when libpng reports an error.)
std::optional<juce::Image> decodePngPicture (const void* data, size_t size);

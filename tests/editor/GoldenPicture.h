#pragma once

#include "EditorPictureProbes.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Holds a picture of the editor to the committed one (docs/editor.png), as far as
// pictures drawn on different machines can agree. Everything outside the text
// boxes is drawn by the framework's own renderer from the editor's shapes and
// colours, so there the pictures agree pixel by pixel, within a few levels per
// channel for anti-aliasing that another framework version may round differently.
// Inside the text boxes the glyphs come from whatever typeface the machine has,
// so there only the text's horizontal centre is compared: centred text stays
// centred in any typeface.
//
// One result for the size, one for the pixels outside the text (with the number
// that differ, where, and by how much) and one per text box.
std::vector<ProbeResult> compareWithGoldenPicture (const juce::Image& picture, const juce::Image& golden);

// How far a channel may stray outside the text boxes, in levels of 255.
inline constexpr int goldenChannelTolerance = 6;

// How far a text's horizontal centre may move between typefaces, in pixels.
inline constexpr int goldenTextCentreTolerance = 3;

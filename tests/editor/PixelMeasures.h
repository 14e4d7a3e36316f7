#pragma once

#include <juce_graphics/juce_graphics.h>

// Measures taken on a rendered picture of the editor or of one of its controls.
// They read pixels only, so they work on a picture rendered here as well as on
// one rendered elsewhere and read back from a file.

// Same colour within a couple of steps per channel (anti-aliasing and colour
// rounding aside, a fully covered pixel is exactly its fill colour).
bool sameColour (juce::Colour actual, juce::Colour expected, int tolerance = 2);

// How much ink covers a pixel drawn over `background`: 0 none, 1 full.
float inkCoverage (juce::Colour pixel, juce::Colour background);

// Ink-weighted centre of the pixels within `radius` of `around`.
juce::Point<float> inkCentroid (const juce::Image& image, juce::Colour background,
                                juce::Point<float> around, float radius);

// Smallest rectangle holding every pixel of `area` that is more than half ink.
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area);

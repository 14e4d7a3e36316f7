#pragma once

#include <juce_graphics/juce_graphics.h>

// A font from a typeface name, a height and juce::Font style flags, built the
// way the installed framework wants it (JUCE 8 through FontOptions, JUCE 7
// through the Font constructor). A missing typeface falls back to the
// framework's default sans-serif.
juce::Font makeFont (const juce::String& typefaceName, float height, int styleFlags);

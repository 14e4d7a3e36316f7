#pragma once

#include <juce_graphics/juce_graphics.h>

// The plug-in's three colours. Knobs, selector, button, captions and the
// editor's own panel all draw from these, so the whole window stays one style.
inline const juce::Colour inkColour { 0xFF050505u };
inline const juce::Colour paperColour { 0xFFFFFFFFu };
inline const juce::Colour offWhiteColour { 0xFFF8F8F5u };

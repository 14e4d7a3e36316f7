/*
 * Builds a font behind a compile-time version switch, sparing callers JUCE's differing
 * constructors.
 */
#include "EditorFont.h"

juce::Font makeFont (const juce::String& typefaceName, float height, int styleFlags)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (typefaceName, height, styleFlags));
#else
    return juce::Font (typefaceName, height, styleFlags);
#endif
}

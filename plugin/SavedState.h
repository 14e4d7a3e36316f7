#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Reading a saved state back into a parameter tree. A block that fails any check
// is refused whole: its framing, its text (SavedStateText.h), its XML, the root's
// type, the tree's shape, and every value given for one of the parameters.

// The tree the block holds, ready to replace the parameter state, or an invalid
// tree when the block is refused. In the tree, a child for one of parameterIds
// whose value is missing, empty or not a number has been removed, so that its
// parameter is treated as absent; any other child is kept as it is.
juce::ValueTree readSavedState (const void* data, int sizeInBytes, const juce::Identifier& treeType,
                                const juce::StringArray& parameterIds);

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Reading a saved state back into a parameter tree. The block is read by the
// module's own strict reader (state/ProcessorStateText.h); no framework XML reader
// and no value-tree conversion ever sees its bytes. A block that fails any check is
// refused whole: its framing, its text, the root's type, and every value given for
// one of the parameters.

// The tree the block holds, ready to replace the parameter state, or an invalid
// tree when the block is refused. Elements become trees of their name, attributes
// become properties holding their text, in document order, as the framework's own
// conversion made them. In the tree, a child for one of parameterIds whose value is
// missing, empty or not a number has been removed, so that its parameter is treated
// as absent; the value of every other such child is the number it spells; any other
// child is kept as it is.
juce::ValueTree readSavedState (const void* data, int sizeInBytes, const juce::Identifier& treeType,
                                const juce::StringArray& parameterIds);

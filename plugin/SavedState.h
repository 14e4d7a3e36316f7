#pragma once

#include "StrictXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// Reading a saved state back into a parameter tree. The block is read by the
// module's own strict reader (state/ProcessorStateText.h); no framework XML reader
// and no value-tree conversion ever sees its bytes. A block that fails any check is
// refused whole: its framing, its text, the root's type, and every value given for
// one of the parameters.

// The block's document when every check passes, nothing when it is refused. The
// checks make no framework object, so that asking whether a state would be taken
// costs no more than reading it.
std::optional<velunor::xml::Element> readSavedState (const void* data, int sizeInBytes, const juce::Identifier& treeType,
                                                     const juce::StringArray& parameterIds);

// The tree a document that passed makes, ready to replace the parameter state.
// Elements become trees of their name, attributes become properties holding their
// text, in document order, as the framework's own conversion made them. A child for
// one of parameterIds whose value is missing, empty or not a number is left out, so
// that its parameter is treated as absent; the value of every other such child is
// the number it spells; any other child is kept as it is.
juce::ValueTree parameterTreeFor (const velunor::xml::Element& document, const juce::StringArray& parameterIds);

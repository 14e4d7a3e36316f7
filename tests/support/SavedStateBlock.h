#pragma once

#include "HostileText.h"
#include "StateLayout.h"

#include <juce_core/juce_core.h>

#include <string>

// A processor state block around any text, valid XML or not, for feeding the state
// reader sound and damaged states.
inline juce::MemoryBlock savedStateBlockAround (const std::string& text)
{
    const auto block = velunor::state::processorStateAround (text);
    return { block.data(), block.size() };
}

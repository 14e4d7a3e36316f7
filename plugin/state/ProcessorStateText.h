#pragma once

// The module's own saved state, read without the framework: the block's framing
// (plugin/formats/StateLayout.h), then its text with the strict XML reader under the
// limits of a state of ours.
//
// Framing: the magic number, then a stored length n that is not zero and has its top
// bit clear; the text is the n bytes from offset 8 (or what remains of the block
// when fewer remain), up to its first zero byte, as the framework has always read it.
// Text: what StrictXml.h reads, with no text inside elements, a root element named
// as the caller says (in any letter case), at most 64 KiB, 16 levels, 512 elements,
// 64 attributes on an element and 256 different names. A state of ours is a root
// with twelve children of two attributes each, four names, about half a kilobyte.

#include "StateLayout.h"
#include "StrictXml.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace velunor::state
{
constexpr std::size_t longestProcessorStateText = 64 * 1024;
constexpr xml::Limits processorStateLimits { longestProcessorStateText, 16, 512, 64, 256, false };

// The largest block the module reads: the header, the longest text and its zero byte.
constexpr std::size_t largestProcessorStateBytes = processorStateHeaderBytes + longestProcessorStateText + 1;

// The text of a block framed as the framework frames XML (copyXmlToBinary), the
// module's state and its VST3 host's records alike: nothing when the framing is wrong.
std::optional<std::string_view> stateBlockText (const void* block, std::size_t size);

struct ProcessorStateReading
{
    std::optional<xml::Element> root; // present exactly when the block is accepted
    bool badFraming = false;
    xml::Refusal textRefusal = xml::Refusal::none;
    bool wrongRoot = false;
};

ProcessorStateReading readProcessorState (const void* block, std::size_t size, std::string_view rootName);
} // namespace velunor::state

#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The text inside a saved-state block as the framework writes one
// (copyXmlToBinary): the magic number 0x21324356 and the text's byte length,
// both 32-bit little-endian, then the XML text and a closing zero byte.
//
// The framework's XML reader loops forever or reads out of bounds on text that is
// not well-formed UTF-8, and recurses without limit on deep or self-referencing
// documents, so a block's text is checked here, without the framework, before
// any reader sees it.

// Bounds no state of ours comes near; anything beyond them is damaged or hostile.
struct StateTextLimits
{
    // Bytes of XML text.
    std::size_t maxTextBytes;
    // '<' characters, which bounds how many elements the text holds and how deep they nest.
    std::size_t maxMarkup;

    // The module's own state: twelve children of one root, about a kilobyte.
    static constexpr StateTextLimits moduleState() { return { 64 * 1024, 512 }; }
    // A host's record of any module's state, which may carry large encoded blobs.
    static constexpr StateTextLimits hostRecord() { return { 64 * 1024 * 1024, 512 }; }
};

// The XML text the framework would parse from the block (from offset 8, the
// stored length or what remains, up to the first zero byte), provided that the
// framing is right and the text is safe to parse: well-formed UTF-8, no
// document type or entity declaration, within the limits. Nothing otherwise.
std::optional<std::string_view> findSafeStateText (const void* block, std::size_t size, const StateTextLimits& limits);

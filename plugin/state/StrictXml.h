#pragma once

// A strict, bounded reader for the small XML documents Velunor and the framework's
// hosts write: an optional declaration, then one element tree of names, attributes
// and, where the caller allows it, text. It is written for bytes from outside:
// one pass over the text, no recursion deeper than the depth limit, nothing
// allocated beyond what the limits allow, and anything it was not made for is
// refused rather than guessed at.
//
// What it reads:
//   - the declaration <?xml version="1.0"?>, optionally with encoding="UTF-8"
//     (in any letter case) and standalone="yes" or "no", only at the very start;
//   - elements and attributes whose names are ASCII letters, digits, '_', '-' and
//     '.', starting with a letter or '_', at most 128 characters, not starting with
//     "xml" in any letter case, and without a ':' (no prefixes such as base64:
//     or xmlns:);
//   - attribute values in double or single quotes, each name once per element;
//   - the references &lt; &gt; &amp; &quot; &apos; and &#N; &#xH; for any character
//     XML allows;
//   - white space between elements, and text inside elements only where allowed
//     (an element's text is kept when it holds more than white space).
// What it refuses: text that is not well-formed UTF-8, control characters other
// than tab, line feed and carriage return, processing instructions, comments,
// CDATA sections, document types and every other declaration, unknown entities,
// unbalanced or mismatched tags, anything after the root element but white space,
// and documents beyond the limits.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velunor::xml
{
struct Attribute
{
    std::string name;
    std::string value; // UTF-8, references resolved
};

struct Element
{
    std::string name;
    std::vector<Attribute> attributes;
    std::vector<Element> children;
    // The element's own text, references resolved, when it holds more than white
    // space (only where Limits::allowsText); empty otherwise.
    std::string text;

    const Attribute* attribute (std::string_view attributeName) const;
};

struct Limits
{
    std::size_t maxBytes = 0;                // the whole text
    std::size_t maxDepth = 0;                // the root element is at depth 1
    std::size_t maxElements = 0;             // in the whole document
    std::size_t maxAttributesPerElement = 0;
    // Different element and attribute names in the whole document: each is a new
    // identifier for whoever keeps the tree (the framework pools them for good).
    std::size_t maxNames = 0;
    // Whether elements may hold text other than white space.
    bool allowsText = false;
};

enum class Refusal
{
    none,
    tooLarge,
    notUtf8,
    controlCharacter,      // below U+0020 but white space, or U+FFFE, U+FFFF
    declaration,           // a malformed <?xml ...?> or one not at the start
    processingInstruction,
    comment,
    cdata,
    documentType,          // <!DOCTYPE, <!ENTITY and every other <!
    badName,
    reservedName,          // a name starting with "xml"
    prefixedName,          // a name with a ':' (base64:, xmlns:)
    badAttribute,          // no '=', no quotes, '<' inside the value
    duplicateAttribute,
    badReference,          // an unknown entity, a malformed or disallowed character reference
    text,                  // text where none is allowed, or "]]>"
    unbalanced,            // a missing or mismatched end tag, a stray one
    trailingContent,       // anything after the root element but white space
    noRoot,
    tooDeep,
    tooManyElements,
    tooManyAttributes,
    tooManyNames,
};

// What each refusal means, in a few words, for messages and test failures.
const char* describe (Refusal refusal);

struct Reading
{
    std::optional<Element> root; // present exactly when refusal is none
    Refusal refusal = Refusal::none;
};

Reading read (std::string_view text, const Limits& limits);
} // namespace velunor::xml

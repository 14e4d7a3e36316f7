// Coverage-guided fuzzing of the strict XML reader on its own (plugin/state), under the
// limits of the module's state (first byte even) and of a host's record, where text
// is allowed (first byte odd). For every input it returns within 100 ms of CPU time
// without crashing, and a document it reads, written out again, reads back to the
// same tree: references, quotes and white space are read one way only.

#include "FuzzSupport.h"
#include "ProcessorStateText.h"
#include "StrictXml.h"

#include <cstdint>
#include <string>

using velunor::fuzz::fail;
using velunor::xml::Element;

namespace
{
constexpr const char* name = "strict XML fuzzer";
constexpr velunor::xml::Limits recordLimits { 1 << 20, 4, 64, 8, 32, true };

std::string escaped (const std::string& text)
{
    std::string out;
    for (const auto c : text)
    {
        switch (c)
        {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

// Text as the reader reads it back: white space alone between tags is layout, so a
// text's white space is written as references, which always count.
std::string escapedText (const std::string& text)
{
    std::string out;
    for (const auto c : escaped (text))
    {
        switch (c)
        {
            case ' ': out += "&#x20;"; break;
            case '\t': out += "&#x9;"; break;
            case '\n': out += "&#xA;"; break;
            case '\r': out += "&#xD;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string written (const Element& element)
{
    std::string out = "<" + element.name;
    for (const auto& attribute : element.attributes)
        out += " " + attribute.name + "=\"" + escaped (attribute.value) + "\"";
    out += ">" + escapedText (element.text);
    for (const auto& child : element.children)
        out += written (child);
    return out + "</" + element.name + ">";
}

bool same (const Element& a, const Element& b)
{
    if (a.name != b.name || a.text != b.text || a.attributes.size() != b.attributes.size() || a.children.size() != b.children.size())
        return false;
    for (std::size_t i = 0; i < a.attributes.size(); ++i)
        if (a.attributes[i].name != b.attributes[i].name || a.attributes[i].value != b.attributes[i].value)
            return false;
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (! same (a.children[i], b.children[i]))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    auto limits = data[0] % 2 == 0 ? velunor::state::processorStateLimits : recordLimits;
    const std::string_view text (reinterpret_cast<const char*> (data) + 1, size - 1);

    velunor::xml::Reading reading;
    velunor::fuzz::runPromptly (name, [&] { reading = velunor::xml::read (text, limits); });
    if (reading.root.has_value() != (reading.refusal == velunor::xml::Refusal::none))
        fail (name, "a reading with both a tree and a refusal, or neither");
    if (! reading.root)
        return 0;

    // Escaping makes the text longer than the one read.
    limits.maxBytes *= 6;
    const auto again = velunor::xml::read (written (*reading.root), limits);
    if (! again.root)
        fail (name, "a tree written out is refused");
    if (! same (*again.root, *reading.root))
        fail (name, "a tree written out reads back differently");
    return 0;
}

/*
 * Turns a host's saved block into an element tree or a record of why it was refused. The framing
 * is checked first and yields a view into the caller's block. That view goes to the strict XML
 * reader, and the root's name is compared last, so a refusal names the earliest stage that failed.
 */
#include "ProcessorStateText.h"

#include <algorithm>

namespace velunor::state
{
namespace
{
bool sameNameIgnoringCase (std::string_view a, std::string_view b)
{
    return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (char x, char y)
    {
        const auto lower = [] (char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char> (c - 'A' + 'a') : c; };
        return lower (x) == lower (y);
    });
}
} // namespace

std::optional<std::string_view> stateBlockText (const void* block, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*> (block);

    // A null or short block gives length 0, and the test below then stops before it reads the
    // magic number through the pointer.
    const auto storedLength = (bytes != nullptr && size > processorStateHeaderBytes) ? readLittleEndian32 (bytes + 4) : 0u;
    if (storedLength == 0 || storedLength > 0x7fffffffu || readLittleEndian32 (bytes) != processorStateMagic)
        return std::nullopt;

    // A block of 20 bytes with a stored length of 100 yields at most 12 bytes of text.
    std::string_view text (reinterpret_cast<const char*> (bytes + processorStateHeaderBytes),
                           std::min<std::size_t> (storedLength, size - processorStateHeaderBytes));
    return text.substr (0, text.find ('\0'));
}

ProcessorStateReading readProcessorState (const void* block, std::size_t size, std::string_view rootName)
{
    ProcessorStateReading reading;
    const auto text = stateBlockText (block, size);
    if (! text)
    {
        reading.badFraming = true;
        return reading;
    }

    auto xmlReading = xml::read (*text, processorStateLimits);
    reading.textRefusal = xmlReading.refusal;
    if (! xmlReading.root)
        return reading;

    if (! sameNameIgnoringCase (xmlReading.root->name, rootName))
    {
        reading.wrongRoot = true;
        return reading;
    }

    reading.root = std::move (xmlReading.root);
    return reading;
}
} // namespace velunor::state

#include "SavedStateText.h"

#include "StateLayout.h"
#include "WellFormedUtf8.h"

#include <algorithm>
#include <cstdint>

namespace
{
using velunor::state::readLittleEndian32;
constexpr auto headerBytes = velunor::state::processorStateHeaderBytes;

// Comments and character data are harmless; every other "<!" opens a document
// type, entity or other declaration, which no state of ours holds.
bool declaresNothing (std::string_view text)
{
    for (auto at = text.find ("<!"); at != std::string_view::npos; at = text.find ("<!", at + 2))
    {
        const auto rest = text.substr (at + 2);
        if (rest.substr (0, 2) != "--" && rest.substr (0, 7) != "[CDATA[")
            return false;
    }
    return true;
}
} // namespace

std::optional<std::string_view> findSafeStateText (const void* block, std::size_t size, const StateTextLimits& limits)
{
    if (block == nullptr || size <= headerBytes)
        return std::nullopt;

    const auto* bytes = static_cast<const unsigned char*> (block);
    if (readLittleEndian32 (bytes) != velunor::state::processorStateMagic)
        return std::nullopt;

    // The framework reads the length as a signed int and parses nothing unless it is positive.
    const auto storedLength = readLittleEndian32 (bytes + 4);
    if (storedLength == 0 || storedLength > 0x7fffffffu)
        return std::nullopt;

    std::string_view text (reinterpret_cast<const char*> (bytes + headerBytes),
                           std::min<std::size_t> (storedLength, size - headerBytes));
    text = text.substr (0, text.find ('\0'));

    if (text.empty() || text.size() > limits.maxTextBytes || ! isWellFormedUtf8 (text))
        return std::nullopt;

    if (static_cast<std::size_t> (std::count (text.begin(), text.end(), '<')) > limits.maxMarkup
        || ! declaresNothing (text))
        return std::nullopt;

    return text;
}

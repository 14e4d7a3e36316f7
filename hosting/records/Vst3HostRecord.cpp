/*
 * Reads and writes a VST3 host's record of a module: XML inside a processor state block, with the
 * component's and perhaps the controller's bytes as encoded text. Reading undoes these layers from
 * the outside in and gives nothing if one fails; writing builds them in the opposite order.
 */
#include "Vst3HostRecord.h"

#include "MemoryBlockText.h"
#include "ProcessorStateText.h"

#include <string>

namespace velunor::records
{
namespace
{
constexpr const char* rootName = "VST3PluginState";
constexpr const char* componentName = "IComponent";
constexpr const char* controllerName = "IEditController";

constexpr xml::Limits recordLimits { largestVst3HostRecordBytes, 2, 3, 0, 3, true };

std::optional<std::vector<char>> decodedText (const xml::Element& part)
{
    // The encoded bytes have to be the element's whole content.
    if (! part.children.empty())
        return std::nullopt;
    return decodeMemoryBlockText (part.text, largestVst3HostRecordBytes);
}
} // namespace

std::optional<Vst3HostRecord> readVst3HostRecord (const void* bytes, std::size_t size)
{
    if (size > largestVst3HostRecordBytes + state::processorStateHeaderBytes + 1)
        return std::nullopt;

    const auto text = state::stateBlockText (bytes, size);
    if (! text)
        return std::nullopt;

    const auto reading = xml::read (*text, recordLimits);
    if (! reading.root || reading.root->name != rootName || ! reading.root->text.empty())
        return std::nullopt;

    std::optional<std::vector<char>> component, controller;
    for (const auto& part : reading.root->children)
    {
        // The slot doubles as the mark that its element was seen, so the two may come in either
        // order.
        auto* slot = part.name == componentName ? &component : part.name == controllerName ? &controller : nullptr;
        if (slot == nullptr || slot->has_value())
            return std::nullopt; // another element, or one given twice
        *slot = decodedText (part);
        if (! slot->has_value())
            return std::nullopt;
    }

    // The component's state is required and may not be empty. The controller's may be missing or
    // empty, and the record keeps the two apart.
    if (! component || component->empty())
        return std::nullopt;
    return Vst3HostRecord { std::move (*component), std::move (controller) };
}

std::vector<char> writeVst3HostRecord (const Vst3HostRecord& record)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <";
    text += rootName;
    text += '>';
    const auto append = [&text] (const char* name, const std::vector<char>& state)
    {
        // Nothing needs escaping, as the encoder's digits and alphabet hold no XML markup
        // characters.
        text += std::string ("<") + name + '>' + encodeMemoryBlockText (state) + "</" + name + '>';
    };
    append (componentName, record.componentState);
    // An empty controller state is written as "0.", a missing one as no element.
    if (record.controllerState)
        append (controllerName, *record.controllerState);
    text += std::string ("</") + rootName + '>';
    return state::processorStateAround (text);
}
} // namespace velunor::records

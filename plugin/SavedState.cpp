#include "SavedState.h"

#include "PlainValueText.h"
#include "ProcessorStateText.h"

namespace
{
const char* const idName = "id";
const char* const valueName = "value";

juce::String textOf (const std::string& utf8) { return juce::String::fromUTF8 (utf8.data(), static_cast<int> (utf8.size())); }

// The framework binds every child whose id names a parameter, whatever its type.
bool namesAParameter (const velunor::xml::Element& child, const juce::StringArray& parameterIds)
{
    const auto* id = child.attribute (idName);
    return id != nullptr && parameterIds.contains (textOf (id->value));
}

PlainValueText valueOf (const velunor::xml::Element& child)
{
    const auto* value = child.attribute (valueName);
    return PlainValueText::read (value != nullptr ? std::string_view (value->value) : std::string_view());
}

// The reader bounds the depth, so this recursion is bounded too.
juce::ValueTree treeOf (const velunor::xml::Element& element)
{
    juce::ValueTree tree { juce::Identifier (element.name) };
    for (const auto& attribute : element.attributes)
        tree.setProperty (juce::Identifier (attribute.name), textOf (attribute.value), nullptr);
    for (const auto& child : element.children)
        tree.appendChild (treeOf (child), nullptr);
    return tree;
}
} // namespace

std::optional<velunor::xml::Element> readSavedState (const void* data, int sizeInBytes, const juce::Identifier& treeType,
                                                     const juce::StringArray& parameterIds)
{
    if (sizeInBytes <= 0)
        return std::nullopt;

    auto reading = velunor::state::readProcessorState (data, static_cast<size_t> (sizeInBytes), treeType.toString().toStdString());
    if (! reading.root)
        return std::nullopt;

    // A value that is no finite number refuses the whole state.
    for (const auto& child : reading.root->children)
        if (namesAParameter (child, parameterIds) && valueOf (child).kind == PlainValueText::Kind::notFinite)
            return std::nullopt;

    return std::move (reading.root);
}

juce::ValueTree parameterTreeFor (const velunor::xml::Element& document, const juce::StringArray& parameterIds)
{
    juce::ValueTree tree { juce::Identifier (document.name) };
    for (const auto& attribute : document.attributes)
        tree.setProperty (juce::Identifier (attribute.name), textOf (attribute.value), nullptr);

    for (const auto& child : document.children)
    {
        if (! namesAParameter (child, parameterIds))
        {
            tree.appendChild (treeOf (child), nullptr);
            continue;
        }

        // The number the value spells, so that nothing later reads the text again;
        // a child whose value is no number is left out.
        const auto reading = valueOf (child);
        if (reading.kind != PlainValueText::Kind::number)
            continue;

        auto parameter = treeOf (child);
        parameter.setProperty (valueName, reading.value, nullptr);
        tree.appendChild (parameter, nullptr);
    }
    return tree;
}

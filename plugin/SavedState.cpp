#include "SavedState.h"

#include "PlainValueText.h"
#include "ProcessorStateText.h"

namespace
{
juce::String textOf (const std::string& utf8) { return juce::String::fromUTF8 (utf8.data(), static_cast<int> (utf8.size())); }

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

// Puts each parameter's value in the tree as the number it spells, so that nothing
// later reads the text again; drops children whose value is no number. False when
// a value is not finite.
bool settleParameterValues (juce::ValueTree& tree, const juce::StringArray& parameterIds)
{
    static const juce::Identifier idProperty ("id"), valueProperty ("value");

    // The framework binds every child whose id names a parameter, whatever its type.
    juce::Array<juce::ValueTree> childrenWithoutNumber;

    for (auto child : tree)
    {
        if (! parameterIds.contains (child.getProperty (idProperty).toString()))
            continue;

        const auto text = child.getProperty (valueProperty).toString().toStdString();
        const auto reading = PlainValueText::read (text);

        if (reading.kind == PlainValueText::Kind::notFinite)
            return false;

        if (reading.kind == PlainValueText::Kind::notANumber)
            childrenWithoutNumber.add (child);
        else
            child.setProperty (valueProperty, reading.value, nullptr);
    }

    for (auto& child : childrenWithoutNumber)
        tree.removeChild (child, nullptr);

    return true;
}
} // namespace

juce::ValueTree readSavedState (const void* data, int sizeInBytes, const juce::Identifier& treeType,
                                const juce::StringArray& parameterIds)
{
    if (sizeInBytes <= 0)
        return {};

    const auto reading = velunor::state::readProcessorState (data, static_cast<size_t> (sizeInBytes),
                                                             treeType.toString().toStdString());
    if (! reading.root)
        return {};

    auto tree = treeOf (*reading.root);
    if (! settleParameterValues (tree, parameterIds))
        return {};

    return tree;
}

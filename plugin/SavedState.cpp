#include "SavedState.h"

#include "PlainValueText.h"
#include "SavedStateText.h"

namespace
{
// A state of ours is one root with a flat list of children carrying two attributes.
constexpr int maxDepth = 16;
constexpr int maxAttributesPerElement = 64;

// The text bounds how many elements there are, and so how deep this recursion goes.
bool hasReasonableShape (const juce::XmlElement& element, int depth)
{
    if (depth > maxDepth || element.getNumAttributes() > maxAttributesPerElement)
        return false;

    for (const auto* child : element.getChildIterator())
        if (! hasReasonableShape (*child, depth + 1))
            return false;

    return true;
}

// XML allows no attribute twice; nor does a tree, where a "base64:" attribute
// also names the property without the prefix. The framework's tree would keep
// both, and its writer only one, so such a state would not save as it restored.
bool hasDistinctProperties (const juce::ValueTree& tree)
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
        for (int j = i + 1; j < tree.getNumProperties(); ++j)
            if (tree.getPropertyName (i) == tree.getPropertyName (j))
                return false;

    for (const auto& child : tree)
        if (! hasDistinctProperties (child))
            return false;

    return true;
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
    if (sizeInBytes <= 0
        || ! findSafeStateText (data, static_cast<size_t> (sizeInBytes), StateTextLimits::moduleState()))
        return {};

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (treeType.toString()) || ! hasReasonableShape (*xml, 1))
        return {};

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid() || ! hasDistinctProperties (tree) || ! settleParameterValues (tree, parameterIds))
        return {};

    return tree;
}

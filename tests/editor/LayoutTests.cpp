// Where the controls sit on the 900 x 560 editor, how the knobs are set up,
// and which parameter each one moves.

#include "EditorPictureProbes.h"
#include "EditorTestSupport.h"
#include "Palette.h"

#include <cmath>
#include <map>

namespace
{
juce::Rectangle<int> expectedCaptionBounds (const KnobPlace& place)
{
    return { 106 + 144 * place.column, place.topRow ? 242 : 388, 112, 26 };
}

std::map<juce::String, float> allPlainValues (CorvanelAudioProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());
    return values;
}
} // namespace

TEST_F (EditorTest, OpensAt900By560AndIsNotResizable)
{
    EXPECT_EQ (editor->getWidth(), 900);
    EXPECT_EQ (editor->getHeight(), 560);
    EXPECT_FALSE (editor->isResizable());
}

TEST_F (EditorTest, KnobsAndCaptionsSitInTheirColumns)
{
    for (const auto& place : knobPlaces)
    {
        SCOPED_TRACE (place.caption);
        auto* caption = findCaption (*editor, place.caption);
        ASSERT_NE (caption, nullptr);
        auto* slider = knobOf (*editor, *caption);
        ASSERT_NE (slider, nullptr);

        EXPECT_EQ (caption->getBounds(), expectedCaptionBounds (place));
        EXPECT_EQ (slider->getBounds(), knobBounds (place));
        EXPECT_TRUE (caption->isVisible());
        EXPECT_TRUE (slider->isVisible());
    }
}

TEST_F (EditorTest, SelectorAndFreezeButtonSitBelowTheKnobs)
{
    auto* selector = findChild<juce::ComboBox> (*editor);
    auto* freeze = findChild<juce::ToggleButton> (*editor);
    ASSERT_NE (selector, nullptr);
    ASSERT_NE (freeze, nullptr);

    EXPECT_EQ (selector->getBounds(), juce::Rectangle<int> (144, 426, 285, 38));
    EXPECT_EQ (freeze->getBounds(), juce::Rectangle<int> (471, 426, 285, 38));
    EXPECT_TRUE (selector->isVisible());
    EXPECT_TRUE (freeze->isVisible());
}

TEST_F (EditorTest, KnobsAreRotaryWithoutValueBoxOnTheFullArc)
{
    for (const auto& place : knobPlaces)
    {
        SCOPED_TRACE (place.caption);
        auto* caption = findCaption (*editor, place.caption);
        ASSERT_NE (caption, nullptr);
        auto* slider = knobOf (*editor, *caption);
        ASSERT_NE (slider, nullptr);

        EXPECT_EQ (slider->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::NoTextBox);

        const auto arc = slider->getRotaryParameters();
        EXPECT_FLOAT_EQ (arc.startAngleRadians, 3.9269907f);
        EXPECT_FLOAT_EQ (arc.endAngleRadians, 8.6393795f);
        EXPECT_TRUE (arc.stopAtEnd);

        // The attachment gives the knob its parameter's default for double-click.
        auto* parameter = processor.parameterState.getParameter (place.parameterID);
        ASSERT_NE (parameter, nullptr);
        EXPECT_TRUE (slider->isDoubleClickReturnEnabled());
        EXPECT_NEAR (slider->getDoubleClickReturnValue(),
                     parameter->convertFrom0to1 (parameter->getDefaultValue()), 1e-4);

        EXPECT_EQ (caption->findColour (juce::Label::textColourId), inkColour);
        EXPECT_EQ (caption->getJustificationType(), juce::Justification (juce::Justification::centred));
        EXPECT_FLOAT_EQ (caption->getFont().getHeight(), 15.0f);
        EXPECT_TRUE (caption->getFont().isBold());
    }
}

// Turning a knob moves its own parameter and no other.
TEST_F (EditorTest, EachKnobMovesItsOwnParameter)
{
    for (const auto& place : knobPlaces)
    {
        SCOPED_TRACE (place.caption);
        auto* caption = findCaption (*editor, place.caption);
        ASSERT_NE (caption, nullptr);
        auto* slider = knobOf (*editor, *caption);
        ASSERT_NE (slider, nullptr);

        auto expected = allPlainValues (processor);
        const auto before = plain (place.parameterID);
        const auto target = slider->getMinimum() + 0.8 * (slider->getMaximum() - slider->getMinimum());
        slider->setValue (target, juce::sendNotificationSync);

        const auto moved = plain (place.parameterID);
        EXPECT_GT (std::abs (moved - before), 0.01f) << "the parameter moved";
        EXPECT_NEAR (moved, float (target), 0.06f) << "to the knob's value";

        expected[place.parameterID] = moved;
        const auto actual = allPlainValues (processor);
        for (const auto& [id, value] : expected)
            EXPECT_NEAR (actual.at (id), value, 1e-4f) << "parameter " << id;
    }
}

TEST_F (EditorTest, KnobsFollowTheirParameters)
{
    setPlain ("time", 0.3f);
    setPlain ("pregain", 3.5f);

    auto* decay = knobOf (*editor, *findCaption (*editor, "DECAY"));
    auto* gain = knobOf (*editor, *findCaption (*editor, "GAIN"));
    ASSERT_NE (decay, nullptr);
    ASSERT_NE (gain, nullptr);
    EXPECT_NEAR (decay->getValue(), 0.3, 1e-6);
    EXPECT_NEAR (gain->getValue(), 3.5, 1e-6);
}

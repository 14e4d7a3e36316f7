// The editor as a user meets it: what sits at each place of the 900 x 560
// window, which parameter the knob there turns, how it turns under the mouse,
// and the caption written under it.

#include "EditorPictureProbes.h"
#include "EditorTestSupport.h"

#include <cmath>
#include <map>

namespace
{
std::map<juce::String, float> allPositions (CorvanelAudioProcessor& processor)
{
    std::map<juce::String, float> positions;
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            positions[withId->getParameterID()] = parameter->getValue();
    return positions;
}
} // namespace

TEST_F (EditorTest, OpensAt900By560AndIsNotResizable)
{
    EXPECT_EQ (editor->getWidth(), 900);
    EXPECT_EQ (editor->getHeight(), 560);
    EXPECT_FALSE (editor->isResizable());
}

// Each knob turns its own parameter and no other, up with a drag to the right or
// upwards, down with one to the left or downwards; it stops at both ends of its
// arc instead of wrapping round, and a double click returns it to the default.
TEST_F (EditorTest, TheKnobAtEachPlaceTurnsItsOwnParameter)
{
    for (const auto& place : knobPlaces)
    {
        SCOPED_TRACE (place.caption);
        const auto centre = knobBounds (place).getCentre();
        ASSERT_NE (controlAt<juce::Slider> (*editor, centre), nullptr) << "a knob at " << centre.toString();

        auto& parameter = *processor.parameterState.getParameter (place.parameterID);
        const auto position = [&parameter] { return parameter.getValue(); };
        const auto others = [this, &place]
        {
            auto positions = allPositions (processor);
            positions.erase (place.parameterID);
            return positions;
        };
        const auto untouched = others();

        parameter.setValueNotifyingHost (0.3f);
        auto before = position();
        dragMouse (*editor, centre, { 40, 0 });
        EXPECT_GT (position(), before + 0.05f) << "a drag to the right turns it up";

        before = position();
        dragMouse (*editor, centre, { 0, -40 });
        EXPECT_GT (position(), before + 0.05f) << "a drag upwards turns it up";

        before = position();
        dragMouse (*editor, centre, { -20, 20 });
        EXPECT_LT (position(), before - 0.05f) << "a drag to the left and down turns it down";

        dragMouse (*editor, centre, { 0, -2000 });
        EXPECT_EQ (position(), 1.0f) << "far past the top it stops at the maximum";
        dragMouse (*editor, centre, { 0, 4000 });
        EXPECT_EQ (position(), 0.0f) << "far past the bottom it stops at the minimum";

        doubleClick (*editor, centre);
        EXPECT_NEAR (position(), parameter.getDefaultValue(), 1e-6f) << "a double click returns it to the default";

        EXPECT_EQ (others(), untouched) << "no other parameter moves";
    }
}

TEST_F (EditorTest, KnobsFollowTheirParameters)
{
    for (const auto& place : knobPlaces)
    {
        auto* knob = controlAt<juce::Slider> (*editor, knobBounds (place).getCentre());
        ASSERT_NE (knob, nullptr) << place.caption;
        auto& parameter = *processor.parameterState.getParameter (place.parameterID);
        parameter.setValueNotifyingHost (0.62f);
        EXPECT_NEAR (knob->valueToProportionOfLength (knob->getValue()), parameter.getValue(), 1e-6) << place.caption;
    }
}

// Under every knob its caption, in ink and centred on the knob, whatever typeface
// draws it.
TEST_F (EditorTest, EachKnobIsCaptionedUnderneath)
{
    const auto picture = render (*editor);

    for (const auto& place : knobPlaces)
    {
        SCOPED_TRACE (place.caption);
        const auto box = captionBox (place);
        auto* caption = controlAt<juce::Label> (*editor, box.getCentre());
        ASSERT_NE (caption, nullptr);
        EXPECT_EQ (caption->getText(), place.caption);

        const auto ink = inkBounds (picture, box);
        ASSERT_FALSE (ink.isEmpty()) << "no caption drawn";
        EXPECT_NEAR (ink.getCentreX(), knobBounds (place).getCentreX(), 3) << "centred under the knob";
        EXPECT_LE (darkestIn (picture, ink), 10) << "in ink";
        // A 15 pixel font: capitals some 9 pixels high, whatever the typeface.
        EXPECT_GE (ink.getHeight(), 7);
        EXPECT_LE (ink.getHeight(), 11);
    }
}

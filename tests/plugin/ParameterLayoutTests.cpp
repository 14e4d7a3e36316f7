/*
 * Pins what a host and a user see of the processor's parameters: ids and their order, names,
 * ranges, steps, defaults and texts. Each test builds its own processor, so the values start at
 * their defaults. A parameter has two scales, the host's position from 0 to 1 and the plain value,
 * and the skew bends the way between them. The helpers turn a position or a typed text into the
 * plain value, which is where clamping and snapping to the step show.
 */
#include "CorvanelAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct ParameterRow
{
    const char* id;
    const char* name;
    float start, end, interval, skew, defaultValue;
    const char* label;
    float defaultPosition; // what the host is told at start-up
};

// The last column follows from the others as ((default - start) / (end - start)) ^ skew. Dry gives
// 1 / 1.5 = 0.6667 and time 0.75 / 0.999 = 0.7508; lowcut gives (60 / 980) ^ 0.35 = 0.3762. A
// changed range or skew therefore needs a new position here too.
const ParameterRow floatRows[] = {
    { "dry", "Dry", 0.0f, 1.5f, 0.001f, 1.0f, 1.0f, "", 0.6667f },
    { "wet", "Wet", 0.0f, 1.5f, 0.001f, 1.0f, 0.35f, "", 0.2333f },
    { "size", "Size / Time", 0.0f, 1.0f, 0.001f, 1.0f, 0.75f, "", 0.75f },
    { "time", "Decay", 0.0f, 0.999f, 0.001f, 1.0f, 0.75f, "", 0.7508f },
    { "predelay", "Predelay", 0.0f, 250.0f, 0.1f, 2.0f, 0.0f, "ms", 0.0f },
    { "tone", "Tone", 0.0f, 1.0f, 0.001f, 1.0f, 0.45f, "", 0.45f },
    { "diffusion", "Diffusion", 0.0f, 1.0f, 0.001f, 1.0f, 0.7f, "", 0.7f },
    { "lowcut", "Lowcut", 20.0f, 1000.0f, 0.1f, 0.35f, 80.0f, "Hz", 0.3762f },
    { "pregain", "Pregain", 0.0f, 4.0f, 0.001f, 1.0f, 0.2f, "", 0.05f },
    { "mod", "Mod", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, "", 0.0f },
};

// Throws on an unknown id, so the test fails with the id in its message instead of going through a
// null pointer. The reference belongs to the processor and must not outlive it.
juce::RangedAudioParameter& parameter (CorvanelAudioProcessor& processor, const char* id)
{
    auto* found = processor.parameterState.getParameter (id);
    if (found == nullptr)
        throw std::runtime_error (std::string ("no parameter ") + id);
    return *found;
}

float plainAtPosition (CorvanelAudioProcessor& processor, const char* id, float position)
{
    auto& p = parameter (processor, id);
    return p.convertFrom0to1 (position);
}

float plainFromText (CorvanelAudioProcessor& processor, const char* id, const char* text)
{
    auto& p = parameter (processor, id);
    // The text first becomes a position from 0 to 1, so it has to be converted back to be compared
    // as a plain value.
    return p.convertFrom0to1 (p.getValueForText (text));
}
} // namespace

TEST (ParameterLayout, TwelveParametersInHostOrder)
{
    CorvanelAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // Hosts may address parameters by index, so the order counts as well as the ids.
    const char* const order[] = { "dry", "wet", "size", "time", "predelay", "tone",
                                  "diffusion", "lowcut", "pregain", "freeze", "mod", "quality" };

    ASSERT_EQ (parameters.size(), 12);
    for (int i = 0; i < 12; ++i)
    {
        // The processor's list holds the base type, which has no id; the cast reaches the class
        // that does.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), order[i]) << "index " << i;
        EXPECT_EQ (withId->getVersionHint(), 1) << order[i];
    }
}

TEST (ParameterLayout, ContinuousParametersMatchTheTable)
{
    CorvanelAudioProcessor processor;

    for (const auto& row : floatRows)
    {
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (&parameter (processor, row.id));
        ASSERT_NE (p, nullptr);
        // The argument is the longest name wanted; 100 is more than these names need, so none is
        // cut.
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->range.start, row.start);
        EXPECT_EQ (p->range.end, row.end);
        EXPECT_EQ (p->range.interval, row.interval);
        EXPECT_EQ (p->range.skew, row.skew);
        EXPECT_FALSE (p->range.symmetricSkew);
        EXPECT_EQ (p->get(), row.defaultValue);
        EXPECT_EQ (p->getLabel(), row.label);
        // AudioParameterFloat makes these getters private, but they are public in the base class,
        // so the calls go through a base reference.
        const juce::AudioProcessorParameter& asHostSees = *p;
        // Half a unit in the fourth decimal, the precision of the table.
        EXPECT_NEAR (asHostSees.getDefaultValue(), row.defaultPosition, 0.00005f);
        EXPECT_NEAR (asHostSees.getValue(), row.defaultPosition, 0.00005f);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
    }
}

TEST (ParameterLayout, FreezeAndQualityMatchTheTable)
{
    CorvanelAudioProcessor processor;

    auto* freeze = dynamic_cast<juce::AudioParameterBool*> (&parameter (processor, "freeze"));
    ASSERT_NE (freeze, nullptr);
    EXPECT_EQ (freeze->getName (100), "Freeze");
    EXPECT_FALSE (freeze->get());
    EXPECT_EQ (freeze->getCurrentValueAsText(), "Off");
    // The switch point lies at exactly half, and half itself already counts as on.
    EXPECT_FALSE (freeze->convertFrom0to1 (0.4999f) > 0.5f);
    EXPECT_EQ (freeze->convertFrom0to1 (0.5f), 1.0f);

    auto* quality = dynamic_cast<juce::AudioParameterChoice*> (&parameter (processor, "quality"));
    ASSERT_NE (quality, nullptr);
    EXPECT_EQ (quality->getName (100), "Quality");
    EXPECT_EQ (quality->choices, juce::StringArray ({ "Clean 48k", "Cold Digital", "Sunny Tape", "Scorched Cassette" }));
    EXPECT_EQ (quality->getIndex(), 1);
    EXPECT_EQ (quality->getCurrentValueAsText(), "Cold Digital");
    // The second of four choices sits at index 1 of 0 to 3, hence a third.
    EXPECT_NEAR (static_cast<juce::AudioProcessorParameter*> (quality)->getValue(), 1.0f / 3.0f, 0.00005f);
}

TEST (ParameterLayout, PositionsMapThroughTheSkew)
{
    CorvanelAudioProcessor processor;
    struct Case { const char* id; float position; float plain; };
    // The plain value is start + (end - start) * position ^ (1 / skew), snapped to the step.
    // Predelay has skew 2, so half way gives 250 * 0.7071 = 176.78, stored as 176.8. Lowcut at
    // half way gives 20 + 980 * 0.1380 = 155.26, stored as 155.3.
    const Case cases[] = {
        { "predelay", 0.5f, 176.8f }, { "predelay", 0.25f, 125.0f }, { "predelay", 1.0f, 250.0f },
        { "lowcut", 0.5f, 155.3f },   { "lowcut", 0.25f, 38.7f },    { "lowcut", 1.0f, 1000.0f },
        { "lowcut", 0.0f, 20.0f },    { "dry", 0.5f, 0.75f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (plainAtPosition (processor, c.id, c.position), c.plain, 0.0001f)
            << c.id << " at " << c.position;

    // The upper ends must be hit exactly, with no rounding error left by the power function.
    EXPECT_EQ (plainAtPosition (processor, "predelay", 1.0f), 250.0f);
    EXPECT_EQ (plainAtPosition (processor, "lowcut", 1.0f), 1000.0f);
}

TEST (ParameterLayout, OutOfRangeAndOffGridValuesAreClampedAndSnapped)
{
    CorvanelAudioProcessor processor;
    struct Case { const char* id; const char* typed; float stored; };
    // Texts beyond a range end at its nearest limit; "0.12345" lies inside and is rounded to the
    // step of 0.001.
    const Case cases[] = {
        { "time", "1.0", 0.999f }, { "predelay", "300", 250.0f }, { "lowcut", "10", 20.0f },
        { "dry", "0.12345", 0.123f }, { "pregain", "-1", 0.0f }, { "wet", "2", 1.5f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (plainFromText (processor, c.id, c.typed), c.stored, 0.00001f) << c.id << " " << c.typed;
}

TEST (ParameterLayout, TextFollowsTheStep)
{
    CorvanelAudioProcessor processor;
    // The step sets the number of decimals: three for 0.001, one for 0.1.
    EXPECT_EQ (parameter (processor, "size").getCurrentValueAsText(), "0.750");
    EXPECT_EQ (parameter (processor, "lowcut").getCurrentValueAsText(), "80.0");

    auto& predelay = parameter (processor, "predelay");
    EXPECT_EQ (predelay.getText (predelay.convertTo0to1 (176.77f), 100), "176.8");
    // With room for three characters the text is cut, not rounded: "176.8" becomes "176".
    EXPECT_EQ (predelay.getText (predelay.convertTo0to1 (176.77f), 3), "176");

    auto& quality = parameter (processor, "quality");
    EXPECT_EQ (quality.getText (1.0f, 100), "Scorched Cassette");
    EXPECT_EQ (quality.getText (0.0f, 100), "Clean 48k");
    EXPECT_EQ (parameter (processor, "freeze").getText (1.0f, 100), "On");
}

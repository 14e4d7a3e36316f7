/*
 * Checks how typed text becomes a parameter value, using a real processor's parameters. The first
 * test runs a table of typed texts through normalisedValueFor and converts accepted results back
 * to plain units, so that clamping, snapping, units, names and positions are all compared as a
 * user would see them. The second checks which parameters count as lists of names and how that is
 * worded for messages.
 */
#include "CorvanelAudioProcessor.h"
#include "ParameterValueText.h"

#include <gtest/gtest.h>

#include <optional>

// Both tools read typed values through the same function; these are the forms a
// user types, on the plug-in's own parameters.
TEST (ParameterValueText, PlainNumbersAndPrintedNamesInAnyCase)
{
    CorvanelAudioProcessor processor;

    struct Case
    {
        const char* id;
        const char* typed;
        std::optional<float> plain; // nothing: refused
    };
    // "300 ms" is refused for "lowcut" because only the parameter's own label is stripped from the
    // end; the number reader then stops at the space and rejects the rest.
    const Case cases[] = {
        { "time", "0.5", 0.5f },
        { "time", "+0.25", 0.25f },
        { "time", "1.0", 0.999f },            // clamped by the parameter
        { "dry", "0.12345", 0.123f },         // snapped to its step
        { "predelay", "40", 40.0f },
        { "predelay", "40 ms", 40.0f },
        { "predelay", "40ms", 40.0f },
        { "predelay", " 40 MS ", 40.0f },
        { "lowcut", "300 Hz", 300.0f },
        { "lowcut", "300 ms", std::nullopt }, // another parameter's unit
        { "quality", "Sunny Tape", 2.0f },
        { "quality", "scorched CASSETTE", 3.0f },
        { "quality", "3", 3.0f },             // the item's position
        { "quality", "0", 0.0f },
        { "quality", "4", std::nullopt },
        { "quality", "1.5", std::nullopt },
        { "quality", "-1", std::nullopt },
        { "quality", "Warm Vinyl", std::nullopt },
        { "freeze", "on", 1.0f },
        { "freeze", "OFF", 0.0f },
        { "freeze", "1", 1.0f },
        { "freeze", "yes", std::nullopt },
        { "mod", "", std::nullopt },
        { "mod", "nan", std::nullopt },
        { "mod", "inf", std::nullopt },
        { "mod", "0.5x", std::nullopt },
    };

    for (const auto& c : cases)
    {
        auto* parameter = processor.parameterState.getParameter (c.id);
        // A fatal assertion, because the pointer is dereferenced on the next line; it ends the
        // whole test, so later rows do not run.
        ASSERT_NE (parameter, nullptr) << c.id;
        const auto normalised = normalisedValueFor (*parameter, c.typed);
        const auto what = std::string (c.id) + " = \"" + c.typed + "\"";
        // Acceptance has to agree before either value is read: a row that expects refusal has no
        // plain value to compare.
        ASSERT_EQ (normalised.has_value(), c.plain.has_value()) << what;
        if (normalised)
        {
            // The result is normalised, so it is converted back first: "Sunny Tape" is item 2 of
            // 4, gives 2/3, and comes back as 2.
            EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (*normalised), *c.plain) << what;
        }
    }
}

TEST (ParameterValueText, NamedValuesAreListedForMessages)
{
    CorvanelAudioProcessor processor;
    auto& quality = *processor.parameterState.getParameter ("quality");
    auto& freeze = *processor.parameterState.getParameter ("freeze");
    auto& size = *processor.parameterState.getParameter ("size");

    EXPECT_EQ (namedValues (quality), (std::vector<std::string> { "Clean 48k", "Cold Digital", "Sunny Tape", "Scorched Cassette" }));
    EXPECT_EQ (namedValues (freeze), (std::vector<std::string> { "Off", "On" }));
    EXPECT_EQ (namedValues (size), std::nullopt);
    EXPECT_EQ (valuesTakenBy (freeze), "Off, On (or their positions, from 0)");
    EXPECT_EQ (valuesTakenBy (size), "a number");
}

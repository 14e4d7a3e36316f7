/*
 * Pins down how leniently typed text is matched: against a list of choices, giving an index, and
 * as a number with an optional unit, giving the number's text. Text that does not fit gives
 * nullopt in both.
 */
#include "TextMatching.h"

#include <gtest/gtest.h>

TEST (TextMatching, ChoicesMatchRegardlessOfCaseAndSpaces)
{
    const std::vector<std::string> choices { "Clean 48k", "Cold Digital", "Sunny Tape", "Scorched Cassette" };
    EXPECT_EQ (indexOfChoice (choices, "Sunny Tape"), 2u);
    EXPECT_EQ (indexOfChoice (choices, "sunny tape"), 2u);
    EXPECT_EQ (indexOfChoice (choices, "  SCORCHED cassette "), 3u);
    // Only case and outer spaces are forgiven: a prefix, a missing inner space or empty text
    // matches nothing.
    EXPECT_EQ (indexOfChoice (choices, "Sunny"), std::nullopt);
    EXPECT_EQ (indexOfChoice (choices, "SunnyTape"), std::nullopt);
    EXPECT_EQ (indexOfChoice (choices, ""), std::nullopt);
}

TEST (TextMatching, NumbersAsUsersTypeThem)
{
    struct Case
    {
        const char* typed;
        const char* unit;
        // The expected text keeps the typed form, so "1e2" is not expanded, but loses the unit,
        // outer spaces and a leading plus.
        std::optional<std::string> number;
    };
    const Case cases[] = {
        { "0.9", "", "0.9" },
        { " 40 ", "ms", "40" },
        { "40ms", "ms", "40" },
        { "40 MS", "ms", "40" },
        { "+3", "", "3" },
        { "-0.5", "", "-0.5" },
        { "1e2", "Hz", "1e2" },
        { "40 Hz", "ms", std::nullopt },
        { "ms", "ms", std::nullopt },
        { "abc", "", std::nullopt },
        { "0.9x", "", std::nullopt },
        { "1.2.3", "", std::nullopt },
        { "", "", std::nullopt },
        { "nan", "", std::nullopt },
        { "inf", "", std::nullopt },
        { "0x10", "", std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string ("\"") + c.typed + "\" with unit \"" + c.unit + "\"");
        EXPECT_EQ (numberText (c.typed, c.unit), c.number);
    }
}

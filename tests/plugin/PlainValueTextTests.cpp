/*
 * Runs two tables of texts through PlainValueText::read and checks both answers it gives, the kind
 * and the value. The first table holds finite numbers with the exact double each must give. The
 * second separates texts that are no number at all from numbers that cannot be kept as finite
 * ones, and expects the value zero for both.
 */
#include "PlainValueText.h"

#include <gtest/gtest.h>

namespace
{
using Kind = PlainValueText::Kind;

struct ValueCase
{
    const char* text;
    Kind kind;
    double value;
};
} // namespace

TEST (PlainValueText, ReadsNumbersAsTheStateSpellsThem)
{
    const ValueCase cases[] = {
        { "0.75", Kind::number, 0.75 },
        { "0", Kind::number, 0.0 },
        { "-3", Kind::number, -3.0 },
        { "+2.5", Kind::number, 2.5 },
        { " 42.5\t", Kind::number, 42.5 },
        { "1e-3", Kind::number, 0.001 },
        { "1E2", Kind::number, 100.0 },
        { ".5", Kind::number, 0.5 },
        { "1.", Kind::number, 1.0 },
        { "0.34999999403953552", Kind::number, 0.34999999403953552 },
        { "3.0e38", Kind::number, 3.0e38 },
    };

    for (const auto& c : cases)
    {
        const auto reading = PlainValueText::read (c.text);
        EXPECT_EQ (reading.kind, c.kind) << c.text;
        // Exact, because 0.34999999403953552 is the float nearest to 0.35 written out as a double,
        // and must not come back as 0.35.
        EXPECT_EQ (reading.value, c.value) << c.text;
    }
}

TEST (PlainValueText, TellsNonNumbersFromNonFiniteNumbers)
{
    // 1e39 fits a double but lies above the largest float, about 3.4e38, so it counts as not
    // finite, while 3.0e38 in the first table is still a number. 1e-999, too small for a double,
    // gets the same kind.
    const ValueCase cases[] = {
        { "", Kind::notANumber, 0 },
        { "   ", Kind::notANumber, 0 },
        { "abc", Kind::notANumber, 0 },
        { "0.5abc", Kind::notANumber, 0 },
        { "0.5 0.6", Kind::notANumber, 0 },
        { "0x10", Kind::notANumber, 0 },
        { "1,5", Kind::notANumber, 0 },
        { "+-1", Kind::notANumber, 0 },
        { "++1", Kind::notANumber, 0 },
        { "-", Kind::notANumber, 0 },
        { "e5", Kind::notANumber, 0 },
        { "nanx", Kind::notANumber, 0 },

        { "nan", Kind::notFinite, 0 },
        { "NaN", Kind::notFinite, 0 },
        { "-nan", Kind::notFinite, 0 },
        { "inf", Kind::notFinite, 0 },
        { "-Infinity", Kind::notFinite, 0 },
        { "1e999", Kind::notFinite, 0 },
        { "-1e999", Kind::notFinite, 0 },
        { "1e-999", Kind::notFinite, 0 },
        { "1e39", Kind::notFinite, 0 },
        { "1e99999999999999999999", Kind::notFinite, 0 },
    };

    for (const auto& c : cases)
    {
        const auto reading = PlainValueText::read (c.text);
        EXPECT_EQ (reading.kind, c.kind) << "'" << c.text << "'";
        EXPECT_EQ (reading.value, 0.0) << "'" << c.text << "'";
    }
}

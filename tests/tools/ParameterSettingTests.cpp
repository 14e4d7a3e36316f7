/*
 * Checks how an "identifier=value" argument is split and trimmed, and which ones are refused.
 */
#include "ParameterSetting.h"

#include <gtest/gtest.h>

TEST (ParameterSetting, SplitsAtTheFirstEqualsSign)
{
    struct Case
    {
        const char* typed;
        bool accepted;
        const char* identifier;
        const char* value;
    };
    // Later equals signs belong to the value, so "odd=a=b" gives "a=b". An empty value is
    // accepted, a blank identifier is not.
    const Case cases[] = {
        { "time=0.9", true, "time", "0.9" },
        { " quality = Sunny Tape ", true, "quality", "Sunny Tape" },
        { "predelay=40 ms", true, "predelay", "40 ms" },
        { "odd=a=b", true, "odd", "a=b" },
        { "dry=", true, "dry", "" },
        { "=0.5", false, "", "" },
        { "  =0.5", false, "", "" },
        { "time", false, "", "" },
        { "", false, "", "" },
    };

    for (const auto& c : cases)
    {
        const auto setting = parseSetting (c.typed);
        ASSERT_EQ (setting.has_value(), c.accepted) << c.typed;
        // Refused cases end here, as there is no setting to compare.
        if (setting)
        {
            EXPECT_EQ (setting->identifier, c.identifier) << c.typed;
            EXPECT_EQ (setting->valueText, c.value) << c.typed;
        }
    }
}

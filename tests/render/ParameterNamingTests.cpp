/*
 * Checks how a typed name is matched to a hosted parameter, and which identifier is shown for one.
 * VST3 hosts see a number hashed from the identifier, LV2 hosts a URI that ends in it, and both
 * must lead back to the same short identifier. The hash is checked first because the later tables
 * build their host IDs with it.
 */
#include "ParameterNaming.h"

#include <gtest/gtest.h>

// Each step multiplies by 31 and adds the next character: for "dry", 100 * 961 + 114 * 31 + 121 =
// 99755.
TEST (ParameterNaming, Vst3IdsAreTheHashesHostsSee)
{
    // "dry" is documented to reach VST3 hosts as 99755; the others are the same hash.
    EXPECT_EQ (vst3ParameterIdFor ("dry"), "99755");
    // Long identifiers overflow 32 bits and lose the top bit.
    const auto id = std::stoul (vst3ParameterIdFor ("a-much-longer-parameter-identifier"));
    // With the top bit cleared the ID stays below 2^31, so it is never negative as a signed 32-bit
    // number.
    EXPECT_LT (id, 0x80000000ul);
}

TEST (ParameterNaming, WhatAParameterAnswersTo)
{
    struct Case
    {
        const char* hostId;
        const char* name;
        const char* typed;
        bool byIdentifier;
        bool byName;
    };
    // Must outlive the table, whose entries point into this string.
    const auto timeAsVst3 = vst3ParameterIdFor ("time");
    // A URI matches on whole trailing segments, after ':' or '#': "time" and "velunor:time" fit,
    // but "overtime" does not answer to "time". Names ignore case and must be complete, and an
    // empty entry matches nothing.
    const Case cases[] = {
        { timeAsVst3.c_str(), "Decay", "time", true, false },
        { timeAsVst3.c_str(), "Decay", timeAsVst3.c_str(), true, false },
        { timeAsVst3.c_str(), "Decay", "decay", false, true },
        { timeAsVst3.c_str(), "Decay", "tim", false, false },
        { "urn:ostrelle:velunor:time", "Decay", "time", true, false },
        { "urn:ostrelle:velunor:overtime", "Over", "time", false, false },
        { "urn:ostrelle:velunor:time", "Decay", "velunor:time", true, false },
        { "http://example.org/plug#gain", "Gain", "gain", true, true },
        { "time", "Decay", "time", true, false },
        { "time", "Decay", "", false, false },
        { "1652125811", "Bypass", "BYPASS", false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.hostId) + " / " + c.name + " typed as \"" + c.typed + "\"");
        const HostedParameterNames parameter { c.hostId, c.name };
        EXPECT_EQ (answersToIdentifier (parameter, c.typed), c.byIdentifier);
        EXPECT_EQ (answersToName (parameter, c.typed), c.byName);
    }
}

TEST (ParameterNaming, IdentifiersShownForEachHostFormat)
{
    // A hash cannot be turned back into text, so a number is recognised by hashing the known
    // identifiers: "time" gives 3560141. A number that none of them gives is shown as it is.
    const std::vector<std::string> known { "dry", "time" };
    EXPECT_EQ (identifierToShow ({ vst3ParameterIdFor ("time"), "Decay" }, known), "time");
    EXPECT_EQ (identifierToShow ({ "urn:ostrelle:velunor:dry", "Dry" }, known), "dry");
    // Not one of ours: the last segment of a URI, or the host's number.
    EXPECT_EQ (identifierToShow ({ "urn:ostrelle:velunor:enabled", "Bypass" }, known), "enabled");
    EXPECT_EQ (identifierToShow ({ "1652125811", "Bypass" }, known), "1652125811");
}

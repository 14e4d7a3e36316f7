#pragma once

#include "FactoryPreset.h"

// The factory bank's source file: a JSON object whose "presets" array lists each
// preset's "name", "description" and "parameters" (an object of values by
// parameter identifier).

// Reads the bank; throws PresetBankError when the text is not a bank, when a name
// is empty, repeated or unusable as a file name on any platform, or when an entry
// is missing or has the wrong type. The values themselves are checked against the
// plug-in's parameters by PresetStates.
std::vector<FactoryPreset> readPresetBank (const juce::String& jsonText);

// The preset's name as an LV2 preset identifier: lower-case letters and digits,
// words joined by '-' ("Small Room" gives "small-room").
juce::String presetSlug (const juce::String& name);

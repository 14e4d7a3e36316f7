#pragma once

// What the preset tests share: the bank as its source lists it, the plain values
// it stands for, and running programs as a user does.

#include "FactoryPreset.h"

#include <juce_core/juce_core.h>

#include <map>
#include <string>
#include <vector>

// The factory bank's source file, read as the generator reads it.
std::vector<FactoryPreset> factoryBank();

// A preset's values as plain numbers by parameter identifier: names of the
// switch's and the character's values become their index (Off 0, On 1;
// "Clean 48k" 0 ... "Scorched Cassette" 3).
std::map<juce::String, float> listedPlainValues (const FactoryPreset& preset);

// Half the step of the parameter's grid: how far a value read back may lie from
// the value listed.
float halfStepOf (const juce::String& parameterId);

struct CommandRun
{
    int exitCode = -1;
    std::string output; // standard output and standard error together
};

CommandRun runCommand (const juce::StringArray& command);

#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>
#include <utility>
#include <vector>

// One preset of the factory bank, as its source lists it.
struct FactoryPreset
{
    juce::String name;        // what hosts show; also the file name
    juce::String description; // a line for musicians
    // Parameter identifier and value: a number in the parameter's own units (for
    // the switch and the character, the index of the value: 0 or 1, 0 to 3), or
    // for those two the text the parameter shows ("On", "Sunny Tape").
    std::vector<std::pair<juce::String, juce::var>> values;
};

// A bank source that cannot be turned into presets; the message names the preset
// and parameter at fault.
class PresetBankError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

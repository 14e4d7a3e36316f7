#pragma once

#include "FactoryPreset.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The states a factory preset stands for, made by the plug-in's own processor so
// that they are byte for byte what the plug-in itself saves with these settings.

// The processor's saved state (getStateInformation) with the preset's values.
// Throws PresetBankError when the preset leaves out a parameter, names one the
// plug-in does not have, or gives a value outside its range, off its step grid or
// not among the texts it shows.
juce::MemoryBlock processorStateFor (const FactoryPreset& preset);

// What the VST3 module's getState writes for that processor state: the state, then
// the framework's private data (the bypass switch, off) and its closing tag.
juce::MemoryBlock vst3ComponentStateFor (const juce::MemoryBlock& processorState);

// The 32-character ID of the VST3 audio module class that loads these states.
std::string vst3AudioModuleClassId();

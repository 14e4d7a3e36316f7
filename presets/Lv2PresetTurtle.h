#pragma once

#include "FactoryPreset.h"

#include <juce_core/juce_core.h>

// Factory presets as LV2 presets: one Turtle file per preset, and the entries
// that announce them in the bundle's manifest. The state is the one the plug-in's
// LV2 build stores and retrieves itself: its saved state, in the framework's
// base-64 text, under the framework's state key.
namespace Lv2PresetTurtle
{
// The preset's URI: the plug-in's URI, ":preset:" and the preset's slug.
juce::String presetUri (const juce::String& pluginUri, const FactoryPreset& preset);

// The preset's file name inside the bundle ("presets/small-room.ttl").
juce::String presetFileName (const FactoryPreset& preset);

// The Turtle file of one preset.
juce::String presetFile (const juce::String& pluginUri, const FactoryPreset& preset,
                         const juce::MemoryBlock& processorState);

// The manifest statements naming every preset and the file that describes it;
// they use the prefixes lv2:, pset: and rdfs: of the manifest they go into.
juce::String manifestEntries (const juce::String& pluginUri, const std::vector<FactoryPreset>& presets);
} // namespace Lv2PresetTurtle

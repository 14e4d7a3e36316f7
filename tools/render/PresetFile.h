#pragma once

#include "FileReplacement.h"

#include <juce_audio_processors/juce_audio_processors.h>

// VST3 preset files (.vstpreset), which VST3 hosts load and save: the module's
// component state in the SDK's preset format, read and written through the
// framework's VST3 host. They need a VST3 module.

// Throws RenderFailure (command line) unless the module is a VST3 module, whose
// settings can be kept in a preset file; `option` names what needs it.
void requireVst3Presets (juce::AudioPluginInstance& instance, const char* option);

// Throws RenderFailure: (command line) for a module of another format, (input)
// when the file cannot be read, is not a preset file, or is the preset of
// another plug-in.
void loadPresetFile (juce::AudioPluginInstance& instance, const juce::File& file);

// Writes the module's settings as a preset into a replacement file, which the
// render commits with the other files it writes; throws RenderFailure (command
// line) for a module of another format, (output) when writing fails.
void savePresetFile (juce::AudioPluginInstance& instance, FileReplacement& file);

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A module's state as its host format keeps it (getStateInformation), in a file.

// Throws RenderFailure (input) when the file cannot be read, is empty, or is not
// the record this module's host keeps (hosting/records), read strictly; the host is
// handed a record written afresh from it, never the file's bytes.
void loadStateFile (juce::AudioPluginInstance& instance, const juce::File& file);

// Writes beside the file and renames it into place once all of it is on the
// disk, like the audio output; throws RenderFailure (output) when that fails.
void saveStateFile (juce::AudioPluginInstance& instance, const juce::File& file);

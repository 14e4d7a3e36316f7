#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A module's state as its host format keeps it (getStateInformation), in a file.

// Throws RenderFailure (input) when the file cannot be read, is empty, or fails
// the checks a saved state passes before any XML or Turtle reader sees it.
void loadStateFile (juce::AudioPluginInstance& instance, const juce::File& file);

// Writes beside the file and renames it into place once all of it is on the
// disk, like the audio output; throws RenderFailure (output) when that fails.
void saveStateFile (juce::AudioPluginInstance& instance, const juce::File& file);

#pragma once

#include "FileReplacement.h"
#include "HostedPlugin.h"

// A module's state as its host format keeps it (getStateInformation), in a file.

// Throws RenderFailure (input) when the file cannot be read, is empty, is not the
// record this module's host keeps (hosting/records, read strictly), or holds
// settings the module refuses. The host is handed a record written afresh from
// what was read, never the file's bytes.
void loadStateFile (HostedPlugin& plugin, const juce::File& file);

// Writes the state into a replacement file, which the render commits with the
// other files it writes; throws RenderFailure (output) when writing fails.
void saveStateFile (HostedPlugin& plugin, FileReplacement& file);

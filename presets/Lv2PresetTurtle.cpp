/*
 * Builds the Turtle text for LV2 presets purely in memory; writing it out is left to the caller.
 * presetFile gives the whole document for one preset, and manifestEntries the short statements
 * that lead a host to it. Both take the preset's URI from presetUri, and the seeAlso path comes
 * from presetFileName, so callers must store each document under that same name. Slugs need to be
 * non-empty and distinct, or two presets would share a URI and a file.
 */
#include "Lv2PresetTurtle.h"

#include "PresetBank.h"

namespace Lv2PresetTurtle
{
namespace
{
// A Turtle string literal: quotes, backslashes and line breaks escaped.
juce::String literal (const juce::String& text)
{
    // Backslashes are doubled first; done later, this would also double the ones added for quotes
    // and line breaks.
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"").replace ("\n", "\\n").replace ("\r", "\\r") + "\"";
}

const char* const prefixes = "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                             "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n";
} // namespace

juce::String presetUri (const juce::String& pluginUri, const FactoryPreset& preset)
{
    return pluginUri + ":preset:" + presetSlug (preset.name);
}

juce::String presetFileName (const FactoryPreset& preset)
{
    return "presets/" + presetSlug (preset.name) + ".ttl";
}

juce::String presetFile (const juce::String& pluginUri, const FactoryPreset& preset,
                         const juce::MemoryBlock& processorState)
{
    juce::String text (prefixes);
    // toBase64Encoding writes JUCE's own form, a byte count, a dot and then the encoded data, so a
    // standard base-64 encoder cannot replace it.
    text << "\n<" << presetUri (pluginUri, preset) << ">\n"
         << "\ta pset:Preset ;\n"
         << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
         << "\trdfs:label " << literal (preset.name) << " ;\n"
         << "\trdfs:comment " << literal (preset.description) << " ;\n"
         // The key and the text form are those of the framework's LV2 state interface.
         << "\tstate:state [\n"
         << "\t\t<" << pluginUri << ":StateString> " << literal (processorState.toBase64Encoding()) << "\n"
         << "\t] .\n";
    return text;
}

juce::String manifestEntries (const juce::String& pluginUri, const std::vector<FactoryPreset>& presets)
{
    juce::String text;
    for (const auto& preset : presets)
        text << "<" << presetUri (pluginUri, preset) << ">\n"
             << "\ta pset:Preset ;\n"
             << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
             << "\trdfs:label " << literal (preset.name) << " ;\n"
             << "\trdfs:seeAlso <" << presetFileName (preset) << "> .\n\n";
    return text;
}
} // namespace Lv2PresetTurtle

/*
 * Checks that scanning a manifest's text yields the URIs of the subjects typed as lv2:Plugin, in
 * the order they appear.
 */
#include "Lv2Manifest.h"

#include <gtest/gtest.h>

TEST (Lv2Manifest, FindsThePluginsABundleDescribes)
{
    struct Case
    {
        const char* name;
        const char* manifest;
        std::vector<std::string> uris;
    };
    // The first manifest also describes a UI and a preset whose URIs extend the plug-in's, and the
    // preset names the plug-in as an object, yet one URI is expected. In Turtle "a" is short for
    // rdf:type, so both spellings count. PluginBase and Plugin-ish begin with the wanted class
    // name, so the match has to end where the name ends.
    const Case cases[] = {
        { "as the framework writes it",
          "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n\n<urn:ostrelle:velunor>\n\ta lv2:Plugin ;\n"
          "\tlv2:binary <libVelunor.so> ;\n\trdfs:seeAlso <dsp.ttl> .\n\n<urn:ostrelle:velunor:UI>\n\ta ui:X11UI ;\n"
          "\tlv2:binary <libVelunor.so> .\n\n<urn:ostrelle:velunor:preset1>\n\ta pset:Preset ;\n"
          "\tlv2:appliesTo <urn:ostrelle:velunor> .\n",
          { "urn:ostrelle:velunor" } },
        { "full class URI and rdf:type",
          "<http://example.org/one> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://lv2plug.in/ns/lv2core#Plugin> .\n"
          "<http://example.org/two> rdf:type lv2:Plugin .\n",
          { "http://example.org/one", "http://example.org/two" } },
        { "more classes after the first", "<urn:a:b> a lv2:Plugin, lv2:ReverbPlugin ; lv2:binary <b.so> .",
          { "urn:a:b" } },
        { "other classes only", "<urn:a:ui> a ui:X11UI .\n<urn:a:p> a lv2:PluginBase .\n<urn:a:q> a lv2:Plugin-ish .", {} },
        { "empty", "", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (lv2PluginUris (c.manifest), c.uris);
    }
}

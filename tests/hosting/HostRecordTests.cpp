// The records the framework's hosts keep of a module's state, as velunor-render reads
// them: files the tool has written load and are written again to the same bytes, and
// everything else is refused by our readers before a framework reader could see it.

#include "HostileText.h"
#include "Lv2HostRecord.h"
#include "MemoryBlockText.h"
#include "ProcessorStateText.h"
#include "Vst3HostRecord.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <fstream>
#include <iterator>
#include <random>

using namespace velunor::records;

namespace
{
// A file that can't be opened gives an empty vector, not an error; the tests notice at their first
// assertion on the record, because both readers refuse empty input. Binary mode keeps line ends as
// they are, which the byte-for-byte comparisons depend on.
std::vector<char> goldenFile (const char* name)
{
    std::ifstream file (std::string (VELUNOR_HOST_RECORDS_DIR) + "/" + name, std::ios::binary);
    // The empty braces become a default-constructed stream iterator, which marks the end of the
    // file.
    return { std::istreambuf_iterator<char> (file), {} };
}

// Copies the characters without a terminating zero, so the byte count equals the text's length.
std::vector<char> bytesOf (const std::string& text) { return { text.begin(), text.end() }; }

// A VST3 host record around any text.
std::vector<char> vst3Record (const std::string& inside)
{
    // The same container is put around the module's own state below, so a refusal there comes from
    // the XML inside and not from the wrapping.
    return velunor::state::processorStateAround ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <VST3PluginState>" + inside
                                                 + "</VST3PluginState>");
}

// For the empty case the reader gets a size of 0 and a pointer that may be null.
bool refusedVst3 (const std::vector<char>& bytes) { return ! readVst3HostRecord (bytes.data(), bytes.size()).has_value(); }
} // namespace

TEST (MemoryBlockText, EncodesAndDecodesAsTheFrameworkDoes)
{
    // The fixed seed makes the byte sequence the same on each run, so a failing size can be
    // reproduced.
    std::mt19937 random (19);
    // The encoding packs six bits into a character, so three bytes fill four characters exactly.
    // Sizes 0 to 69 pass through each remainder of three many times, with and without spare bits
    // in the last character.
    for (std::size_t size = 0; size < 70; ++size)
    {
        std::vector<char> bytes (size);
        for (auto& b : bytes)
            b = static_cast<char> (random());

        const auto ours = encodeMemoryBlockText (bytes);
        EXPECT_EQ (ours, juce::MemoryBlock (bytes.data(), bytes.size()).toBase64Encoding().toStdString()) << size;

        // The other direction: the framework must read our text back to the same bytes, and so
        // must our own decoder, whose limit of 1024 is well above the largest size here.
        juce::MemoryBlock theirs;
        ASSERT_TRUE (theirs.fromBase64Encoding (ours));
        EXPECT_EQ (std::vector<char> (theirs.begin(), theirs.end()), bytes) << size;
        EXPECT_EQ (decodeMemoryBlockText (ours, 1024), bytes) << size;
    }
}

TEST (MemoryBlockText, RefusesAnythingTheEncoderWouldNotWrite)
{
    // Four bytes against limits of 4 and 3 show that the limit itself is still allowed.
    const auto vc2 = encodeMemoryBlockText (bytesOf ("VC2!"));
    ASSERT_TRUE (decodeMemoryBlockText (vc2, 4).has_value());
    EXPECT_FALSE (decodeMemoryBlockText (vc2, 3).has_value()) << "more bytes than allowed";

    // The encoder writes the byte count, a dot and the data at six bits a character, so four bytes
    // (32 bits) take six characters. The cases built from that text add a sign or a leading zero,
    // drop or add a character, put a space or an equals sign inside, or lose the count. One byte
    // needs exactly two characters, so "1." and "1.AAA" have the wrong length; "1.AE" has the
    // right length, but its 12 bits hold more than the 8 of the byte.
    const std::string refused[] = {
        "-5.AAAA", "-1.A", "+" + vc2, "0" + vc2, vc2.substr (0, vc2.size() - 1), vc2 + "A", vc2 + ".", vc2.substr (0, 4) + " " + vc2.substr (4),
        vc2.substr (0, 4) + "=" + vc2.substr (5), vc2.substr (1), "2000000000.A", "99999999999.A", "", "1.", "1.AAA", "1.?",
        "1.AE", // bits past the single byte
    };
    // The limit of 1048576 bytes is far above the small counts in the list, so those texts are
    // refused for their form; the two huge counts exceed it.
    for (const auto& text : refused)
        EXPECT_FALSE (decodeMemoryBlockText (text, 1 << 20).has_value()) << text;
}

TEST (Vst3HostRecord, AFileTheToolWroteLoadsAndIsWrittenAgainAsItWas)
{
    const auto file = goldenFile ("render-vst3.state");
    const auto record = readVst3HostRecord (file.data(), file.size());
    ASSERT_TRUE (record.has_value());
    EXPECT_FALSE (record->controllerState.has_value());
    // Comparing bytes rather than fields also pins the writer's layout and spelling.
    EXPECT_EQ (writeVst3HostRecord (*record), file);

    // The component state is the module's state and its private data.
    const auto& component = record->componentState;
    // The whole component is handed over, private data included, so the reader has to find the
    // root element with other bytes still behind it.
    const auto reading = velunor::state::readProcessorState (component.data(), component.size(), "PARAMETERS");
    EXPECT_TRUE (reading.root.has_value());
    // Takes as many bytes from the end as the tag is long, which needs a component of at least
    // that length. The cast is there because iterator offsets are signed.
    const std::string tail (component.end() - static_cast<long> (velunor::state::privateDataTag.size()), component.end());
    EXPECT_EQ (tail, velunor::state::privateDataTag);
}

TEST (Vst3HostRecord, RefusesEverythingElse)
{
    // These two parts are accepted below alone or together in either order, as long as the
    // component is there. That makes the table meaningful: a refused case fails because of what it
    // changes, not because of the parts it is built from.
    const auto component = "<IComponent>" + encodeMemoryBlockText (bytesOf ("state")) + "</IComponent>";
    const auto controller = "<IEditController>" + encodeMemoryBlockText (bytesOf ("more")) + "</IEditController>";
    ASSERT_FALSE (refusedVst3 (vst3Record (component)));
    ASSERT_FALSE (refusedVst3 (vst3Record (component + controller)));
    ASSERT_FALSE (refusedVst3 (vst3Record (controller + component)));

    struct Case { const char* what; std::vector<char> bytes; };
    // Most cases alter one thing in a record that would otherwise load. The attribute case carries
    // a well-formed text, for instance: 5 bytes are 40 bits and need seven characters, which it
    // has. "0." is the proper text for zero bytes, so that case refuses an empty state rather than
    // a bad encoding.
    const Case cases[] = {
        { "the module's own state", velunor::state::processorStateAround ("<PARAMETERS><PARAM id=\"dry\" value=\"1\"/></PARAMETERS>") },
        { "the hanging state", velunor::state::processorStateAround ("<A><B/<?x?>>") },
        { "no component", vst3Record (controller) },
        { "an empty component", vst3Record ("<IComponent>0.</IComponent>") },
        { "a component twice", vst3Record (component + component) },
        { "another element", vst3Record (component + "<Other/>") },
        { "an element inside the component", vst3Record ("<IComponent><X/></IComponent>") },
        { "an attribute", vst3Record ("<IComponent a=\"1\">5.rAmZzwF</IComponent>") },
        { "text beside the parts", vst3Record ("x" + component) },
        { "state that is not the framework's base64", vst3Record ("<IComponent>c3RhdGU=</IComponent>") },
        { "a base64 size that is negative", vst3Record ("<IComponent>-5.AAAA</IComponent>") },
        { "a base64 size of 2e9", vst3Record ("<IComponent>2000000000.A</IComponent>") },
        { "a processing instruction", vst3Record ("<?pi?>" + component) },
        { "a comment", vst3Record ("<!-- c -->" + component) },
        { "a document type", velunor::state::processorStateAround ("<!DOCTYPE V><VST3PluginState>" + component + "</VST3PluginState>") },
        { "unbalanced", velunor::state::processorStateAround ("<VST3PluginState>" + component) },
        { "another root", velunor::state::processorStateAround ("<VST3State>" + component + "</VST3State>") },
        { "Turtle", bytesOf ("<urn:x>\n\ta pset:Preset .\n") },
        { "nothing", {} },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (refusedVst3 (c.bytes)) << c.what;
}

TEST (Lv2HostRecord, AFileTheToolWroteLoadsAndIsWrittenAgainAsItWas)
{
    const auto file = goldenFile ("render-lv2.state");
    const auto record = readLv2HostRecord ({ file.data(), file.size() });
    ASSERT_TRUE (record.has_value());
    EXPECT_EQ (record->pluginUri, "urn:ostrelle:velunor");
    // The sizes are asserted, not just expected, because the lines after them index into the
    // vectors.
    ASSERT_EQ (record->ports.size(), 2u);
    EXPECT_EQ (record->ports[0].symbol, "enabled");
    // Port values are kept as text. A number parsed and printed again could come out as "1", and
    // the file would no longer be written to the same bytes.
    EXPECT_EQ (record->ports[0].value, "1.0");
    ASSERT_EQ (record->state.size(), 1u);
    EXPECT_EQ (record->state[0].key, "urn:ostrelle:velunor:StateString");
    EXPECT_EQ (writeLv2HostRecord (*record), std::string (file.begin(), file.end()));

    // The string under the state key is itself memory block text; decoded, it is read directly as
    // the module's state.
    const auto state = decodeMemoryBlockText (record->state[0].value, 1 << 20);
    ASSERT_TRUE (state.has_value());
    EXPECT_TRUE (velunor::state::readProcessorState (state->data(), state->size(), "PARAMETERS").root.has_value());
}

TEST (Lv2HostRecord, TakesOtherSpacingAndOrderButNothingElse)
{
    // The least that loads: a type and the plug-in it applies to. Ports and state may be missing.
    const std::string minimal = "<urn:s> a pset:Preset ; lv2:appliesTo <urn:p> .";
    // Varies what may vary: the type comes after the plug-in, line breaks and tabs replace spaces,
    // a state value is empty, and the two ports give symbol and value in opposite orders, with a
    // negative fraction and a plain integer as numbers.
    const std::string full = "<urn:s>\n\tlv2:appliesTo <urn:p> ;\n\ta pset:Preset ;\n\tstate:state [ <urn:p:k> \"v 1.2\" ; <urn:p:j> \"\" ] ;\n"
                             "\tlv2:port [ pset:value -0.5 ; lv2:symbol \"gain_2\" ] , [ lv2:symbol \"on\" ; pset:value 1 ] .\n";
    ASSERT_TRUE (readLv2HostRecord (minimal).has_value());
    const auto read = readLv2HostRecord (full);
    ASSERT_TRUE (read.has_value());
    EXPECT_EQ (read->ports.size(), 2u);
    EXPECT_EQ (read->state.size(), 2u);
    // Writing and reading again must keep the second state entry in its place, although its value
    // is empty.
    EXPECT_EQ (readLv2HostRecord (writeLv2HostRecord (*read))->state[1].key, "urn:p:j");

    struct Case { const char* what; std::string text; };
    // Much of this is valid Turtle, such as prefixes, comments, typed literals and nested nodes,
    // but lies outside the narrow form the reader takes. "Another predicate" cuts the final dot
    // off the minimal text before going on with a semicolon. The 300 ports are one written out and
    // 299 repeated.
    const Case cases[] = {
        { "a prefix declaration", "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n" + minimal },
        { "a comment", "# note\n" + minimal },
        { "no type", "<urn:s> lv2:appliesTo <urn:p> ." },
        { "no plug-in", "<urn:s> a pset:Preset ." },
        { "the type twice", "<urn:s> a pset:Preset ; a pset:Preset ; lv2:appliesTo <urn:p> ." },
        { "another type", "<urn:s> a pset:Bank ; lv2:appliesTo <urn:p> ." },
        { "another predicate", minimal.substr (0, minimal.size() - 1) + "; rdfs:label \"x\" ." },
        { "a full IRI as predicate", "<urn:s> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> pset:Preset ; lv2:appliesTo <urn:p> ." },
        { "no final dot", "<urn:s> a pset:Preset ; lv2:appliesTo <urn:p>" },
        { "a trailing semicolon", "<urn:s> a pset:Preset ; lv2:appliesTo <urn:p> ; ." },
        { "a second statement", minimal + " <urn:t> a pset:Preset ." },
        { "an escape in a string", "<urn:s> a pset:Preset ; lv2:appliesTo <urn:p> ; state:state [ <urn:k> \"a\\\"b\" ] ." },
        { "a long string literal", "<urn:s> a pset:Preset ; lv2:appliesTo <urn:p> ; state:state [ <urn:k> \"\"\"v\"\"\" ] ." },
        { "a typed literal", "<urn:s> a pset:Preset ; lv2:appliesTo <urn:p> ; state:state [ <urn:k> \"1\"^^<urn:t> ] ." },
        { "a language tag", "<urn:s> a pset:Preset ; lv2:appliesTo <urn:p> ; state:state [ <urn:k> \"v\"@en ] ." },
        { "a non-ASCII string", "<urn:s> a pset:Preset ; lv2:appliesTo <urn:p> ; state:state [ <urn:k> \"caf\xc3\xa9\" ] ." },
        { "a key twice", "<urn:s> a pset:Preset ; lv2:appliesTo <urn:p> ; state:state [ <urn:k> \"a\" ; <urn:k> \"b\" ] ." },
        { "an unclosed string", "<urn:s> a pset:Preset ; lv2:appliesTo <urn:p> ; state:state [ <urn:k> \"v ] ." },
        { "an unclosed IRI", "<urn:s a pset:Preset ; lv2:appliesTo <urn:p> ." },
        { "a space in an IRI", "<urn:s t> a pset:Preset ; lv2:appliesTo <urn:p> ." },
        { "a port without value", "<urn:s> a pset:Preset ; lv2:appliesTo <urn:p> ; lv2:port [ lv2:symbol \"x\" ] ." },
        { "a port value as text", "<urn:s> a pset:Preset ; lv2:appliesTo <urn:p> ; lv2:port [ lv2:symbol \"x\" ; pset:value \"1\" ] ." },
        { "a port value with an exponent", "<urn:s> a pset:Preset ; lv2:appliesTo <urn:p> ; lv2:port [ lv2:symbol \"x\" ; pset:value 1e999 ] ." },
        { "a symbol with a space", "<urn:s> a pset:Preset ; lv2:appliesTo <urn:p> ; lv2:port [ lv2:symbol \"a b\" ; pset:value 1 ] ." },
        { "a nested blank node", "<urn:s> a pset:Preset ; lv2:appliesTo <urn:p> ; state:state [ <urn:k> [ <urn:j> \"v\" ] ] ." },
        { "300 ports", "<urn:s> a pset:Preset ; lv2:appliesTo <urn:p> ; lv2:port [ lv2:symbol \"x\" ; pset:value 1 ]"
                       + repeated (" , [ lv2:symbol \"x\" ; pset:value 1 ]", 299) + " ." },
        { "XML", "<?xml version=\"1.0\"?><VST3PluginState/>" },
        { "nothing", "" },
    };

    for (const auto& c : cases)
        EXPECT_FALSE (readLv2HostRecord (c.text).has_value()) << c.what;
}

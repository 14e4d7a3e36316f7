// velunor_fuzz_seeds: writes each fuzzer's seed corpus at build time, from the
// project's own statements of the formats (plugin/formats, hosting/records,
// presets/Vst3PresetFormat), the states Velunor has written (tests/plugin/saved-states)
// and the records the render tool has written (tests/hosting/records). The seeds are
// the shapes of real states and every input that once hung, aborted or crashed a
// host, so that each run tries them again.
//
// It also writes each fuzzer's dictionary: the syntax in tests/fuzz/*.dict and the
// formats' own tokens (the state's magic, the private data's tag, the class ID).
//
//   velunor_fuzz_seeds OUTPUT_FOLDER SAVED_STATES_FOLDER HOST_RECORDS_FOLDER DICTIONARY_FOLDER

#include "BinaryValueTree.h"
#include "HostileText.h"
#include "Lv2HostRecord.h"
#include "MemoryBlockText.h"
#include "StateLayout.h"
#include "Vst3ClassIds.h"
#include "Vst3HostRecord.h"
#include "Vst3PresetFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace state = velunor::state;
using Bytes = std::vector<char>;

namespace
{
// The root of all that is written. main sets it before it calls a writer, because write and
// writeDictionaries build their paths from it.
fs::path output;

// Goes by the string's own length: a zero byte inside the string is kept, and no terminator is
// added. A caller that wants one appends it first.
Bytes bytesOf (const std::string& text) { return { text.begin(), text.end() }; }

// A file that cannot be opened gives an empty result, not an error.
Bytes fileBytes (const fs::path& path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), {} };
}

// Puts the seed at output/fuzzer/seed and makes the folder on first use. The seed's name is the
// file's name, so within one fuzzer a second seed of the same name replaces the first.
void write (const char* fuzzer, const std::string& seed, const Bytes& bytes)
{
    const auto folder = output / fuzzer;
    fs::create_directories (folder);
    std::ofstream out (folder / seed, std::ios::binary);
    out.write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
}

// A seed whose first byte chooses the fuzzer's mode.
void writeMode (const char* fuzzer, const std::string& seed, char mode, const Bytes& bytes)
{
    // The braces make a vector of one element holding the mode; parentheses would make one of that
    // many zero bytes. The LV2 and host record fuzzers look only at whether this byte is even or
    // odd, so 0 and 1 are enough.
    Bytes withMode { mode };
    withMode.insert (withMode.end(), bytes.begin(), bytes.end());
    write (fuzzer, seed, withMode);
}

// The XML text inside a processor state, found by position alone: the header is cut from the front
// and one byte from the end. The state must be at least one byte longer than the header, or the
// range would run backwards.
std::string textOf (const Bytes& processorState)
{
    return { processorState.begin() + static_cast<std::ptrdiff_t> (state::processorStateHeaderBytes), processorState.end() - 1 };
}

// Changes the first occurrence only, and returns the text as it was when there is none. The text
// is taken by value, so the caller's own stays whole for the next variation.
std::string replaced (std::string text, const std::string& what, const std::string& with)
{
    const auto at = text.find (what);
    if (at != std::string::npos)
        text.replace (at, what.size(), with);
    return text;
}

// Processor states: the goldens, then sound and hostile texts made from one of them.
std::vector<std::pair<std::string, Bytes>> processorStates (const fs::path& goldens)
{
    // The goldens come first, in whatever order the folder lists them, and writePresetSeeds takes
    // its few states from this front part. The prefix and the file's stem make the name, so
    // every-parameter-moved.state becomes golden-every-parameter-moved, which writeStateSeeds
    // looks up.
    std::vector<std::pair<std::string, Bytes>> states;
    for (const auto& entry : fs::directory_iterator (goldens))
        if (entry.path().extension() == ".state")
            states.emplace_back ("golden-" + entry.path().stem().string(), fileBytes (entry.path()));

    // The variations below edit this text, so the pieces they look for must occur in it; one that
    // does not would leave its seed equal to the golden.
    const auto sound = textOf (fileBytes (goldens / "every-parameter-moved.state"));
    const auto around = [] (const std::string& text) { return state::processorStateAround (text); };
    // Each value edit reaches only the first parameter standing at 0.5. Some rows need care: the
    // lower-case root takes two replacements, one for each tag; the unknown children go in by
    // replacing the closing tag with themselves and the same tag again; 1e39 is a sound double but
    // beyond a float's largest value, about 3.4e38; and the character references spell 0.5 again,
    // as 48 is the digit 0, hexadecimal 2e the point and 53 the digit 5.
    const std::pair<std::string, std::string> texts[] = {
        { "root-in-lower-case", replaced (replaced (sound, "<PARAMETERS>", "<parameters>"), "</PARAMETERS>", "</parameters>") },
        { "unknown-children", replaced (sound, "</PARAMETERS>", "<PARAM id=\"later\" value=\"0.5\"/><NOTE text=\"kept &amp; saved &#233;\" n='1'><X/></NOTE></PARAMETERS>") },
        { "missing-mod", replaced (sound, "<PARAM id=\"mod\"", "<PARAM id=\"nomod\"") },
        { "value-nan", replaced (sound, "value=\"0.5\"", "value=\"nan\"") },
        { "value-infinity", replaced (sound, "value=\"0.5\"", "value=\"-inf\"") },
        { "value-beyond-float", replaced (sound, "value=\"0.5\"", "value=\"1e39\"") },
        { "value-empty", replaced (sound, "value=\"0.5\"", "value=\"\"") },
        { "value-not-a-number", replaced (sound, "value=\"0.5\"", "value=\"abc\"") },
        { "value-missing", replaced (sound, " value=\"0.5\"", "") },
        { "value-clamped", replaced (sound, "value=\"0.5\"", "value=\"7\"") },
        { "duplicate-attribute", replaced (sound, "<PARAM id=\"lowcut\"", "<PARAM id=\"lowcut\" id=\"quality\"") },
        { "dtd-recursive-entity", "<?xml version=\"1.0\"?><!DOCTYPE PARAMETERS [<!ENTITY a \"&a;\">]><PARAMETERS a=\"&a;\"/>" },
        { "deep-nesting", "<PARAMETERS>" + repeated ("<a>", 1000) + repeated ("</a>", 1000) + "</PARAMETERS>" },
        { "many-attributes", "<PARAMETERS" + repeated (" a=\"\"", 1500) + "/>" },
        { "hang-processing-instruction-in-a-tag", "<A><B/<?x?>>" },
        { "hang-processing-instruction-before-a-tag-end", replaced (sound, "<PARAMETERS>", "<PARAMETERS<?pi x?>>") },
        { "abort-base64-negative-size", "<PARAMETERS><X base64:a=\"-1.A\"/></PARAMETERS>" },
        { "abort-base64-huge-size", "<PARAMETERS><X base64:a=\"2000000000.A\"/></PARAMETERS>" },
        { "comment", replaced (sound, "/><PARAM", "/><!-- c --><PARAM") },
        { "cdata", replaced (sound, "/><PARAM", "/><![CDATA[x]]><PARAM") },
        { "references", replaced (sound, "value=\"0.5\"", "value=\"&#48;&#x2e;&#53;\"") },
    };
    for (const auto& [seed, text] : texts)
        states.emplace_back (seed, around (text));

    // Bytes that once hung or read past the end of the framework's reader.
    states.emplace_back ("hang-invalid-utf8-attribute", around ("<PARAMETERS a=\"0\xac\xbf\xbb\xa6\"/>"));
    states.emplace_back ("overread-truncated-declaration", around ("<?xml \xff"));
    // The byte f0 announces a UTF-8 character of four bytes, but the text ends after this first
    // one. A reader that trusts the announced length steps past the end; the next seed does the
    // same in element text instead of an attribute.
    states.emplace_back ("overread-truncated-attribute", around ("<PARAMETERS a=\"\xf0"));
    states.emplace_back ("overread-truncated-text", around ("<PARAMETERS>\xf0"));
    return states;
}

// The state and controller fuzzers both take a whole component state, so each processor state is
// wrapped once, with the private data of an instance that is not bypassed, and written to both.
void writeStateSeeds (const std::vector<std::pair<std::string, Bytes>>& states)
{
    for (const auto& [seed, processorState] : states)
    {
        const auto component = state::componentStateAround (processorState, state::privateDataFor (false));
        write ("state", seed, component);
        write ("controller", seed, component);
    }

    // The list must hold this golden, as the search result is used directly. It is a reference
    // into the list, not a copy, and the lambdas below capture it.
    const auto& sound = std::find_if (states.begin(), states.end(), [] (const auto& s) { return s.first == "golden-every-parameter-moved"; })->second;
    // The bare processor state, with no private data and no trailer after it.
    write ("state", "without-trailer", sound);
    write ("state", "bypassed", state::componentStateAround (sound, state::privateDataFor (true)));

    auto privateSeed = [&] (const std::string& seed, const Bytes& privateData)
    { write ("state", seed, state::componentStateAround (sound, privateData)); };
    privateSeed ("private-data-nested", velunor::hostile::nestedValueTrees (1000));
    privateSeed ("private-data-many-properties", velunor::hostile::valueTreeWithProperties (std::string (state::privateDataTag), 2000));
    auto otherMarker = state::privateDataFor (true);
    // Only the last byte but one changes, so the private data keeps its length and the trailer
    // made for it still fits.
    otherMarker[otherMarker.size() - 2] = 5;
    privateSeed ("private-data-other-marker", otherMarker);

    // Trailers claiming more than the state holds.
    auto claimed = [&] (std::uint64_t size)
    {
        auto trailed = state::componentStateAround (sound, state::privateDataFor (false));
        // The size field is the eight bytes just before the tag that closes the state, so its
        // place is counted back from the end.
        const auto at = trailed.size() - state::privateDataTag.size() - 8;
        // Lowest byte first. For a claim of 2^40 the byte at index 5 becomes 1 and the other seven
        // 0.
        for (std::size_t i = 0; i < 8; ++i)
            trailed[at + i] = static_cast<char> ((size >> (8 * i)) & 0xff);
        return trailed;
    };
    write ("state", "trailer-size-beyond-state", claimed (std::uint64_t (1) << 40));
    // One byte more than the processor state and the private data have together, the nearest miss
    // above that sum.
    write ("state", "trailer-size-one-too-large", claimed (sound.size() + state::privateDataFor (false).size() + 1));
}

void writeLv2Seeds (const std::vector<std::pair<std::string, Bytes>>& states)
{
    // The encoded text gets a terminating zero as part of its bytes, because the fuzzer passes on
    // exactly the bytes it is given as the atom's body.
    for (const auto& [seed, processorState] : states)
        writeMode ("lv2", "state-" + seed, 0, bytesOf (velunor::records::encodeMemoryBlockText (processorState) + '\0'));
    // These go in without a terminator. The first two claim a negative size and one far beyond the
    // data that follows; the empty text gets a word for its name, which would otherwise end in a
    // dash.
    for (const auto* text : { "-5.AAAA", "2000000000.A", "" })
        writeMode ("lv2", std::string ("state-string-") + (text[0] != 0 ? text : "empty"), 0, bytesOf (text));

    // patch:Set: parameter index, atom type (Float, Double, Int, Long, Bool, String), body.
    const auto patch = [] (const std::string& seed, char parameter, char type, const void* body, std::size_t size)
    {
        // After the mode byte these two land at data[1] and data[2] of the LV2 fuzzer, and the
        // body starts at data[3]. The seed dry-half is thus 1, 0, 0 and the four bytes of 0.5f,
        // seven bytes in all.
        Bytes bytes { parameter, type };
        bytes.insert (bytes.end(), static_cast<const char*> (body), static_cast<const char*> (body) + size);
        writeMode ("lv2", "patch-" + seed, 1, bytes);
    };
    // The bodies are copied as they lie in memory, in the machine's own byte order, which is how
    // the module reads an atom. 1e300 is finite as a double but too large for a float, and 2^40
    // does not fit in 32 bits.
    const float nanFloat = std::numeric_limits<float>::quiet_NaN(), half = 0.5f;
    const double infinity = std::numeric_limits<double>::infinity(), huge = 1.0e300;
    const std::int32_t three = 3;
    const std::int64_t big = std::int64_t (1) << 40;
    patch ("wet-nan", 1, 0, &nanFloat, sizeof (nanFloat));
    patch ("dry-half", 0, 0, &half, sizeof (half));
    patch ("time-infinity", 3, 1, &infinity, sizeof (infinity));
    patch ("predelay-1e300", 4, 1, &huge, sizeof (huge));
    patch ("quality-3", 11, 2, &three, sizeof (three));
    patch ("lowcut-2^40", 7, 3, &big, sizeof (big));
    patch ("freeze-on", 9, 4, &three, sizeof (three));
    // Two bytes sent as a Double, which needs eight.
    patch ("mod-short-body", 10, 1, &half, 2);
}

void writePresetSeeds (const std::vector<std::pair<std::string, Bytes>>& states)
{
    const auto classId = velunor::vst3::classIdText (velunor::vst3::audioModuleClass);
    // A few states are enough here, because the preset format only carries the state as a block of
    // bytes. The bound on the list's size covers a list shorter than four.
    for (std::size_t i = 0; i < states.size() && i < 4; ++i)
    {
        const auto component = state::componentStateAround (states[i].second, state::privateDataFor (false));
        const auto file = Vst3PresetFormat::write ({ classId, { component.begin(), component.end() } });
        write ("vstpreset", states[i].first, { file.begin(), file.end() });
    }
    const auto file = Vst3PresetFormat::write ({ classId, {} });
    write ("vstpreset", "empty-state", { file.begin(), file.end() });
    // Cuts the file inside its 48-byte header, just before the eight bytes that say where the
    // chunk list is. The file must be at least 40 bytes long.
    write ("vstpreset", "truncated", { file.begin(), file.begin() + 40 });
}

void writeXmlSeeds (const std::vector<std::pair<std::string, Bytes>>& states, const Bytes& vst3Record)
{
    // These seeds hold bare XML, so the binary wrapping is taken off again. The VST3 record below
    // has the same wrapping, which is why textOf serves for it too.
    for (const auto& [seed, processorState] : states)
        writeMode ("xml", seed, 0, bytesOf (textOf (processorState)));
    writeMode ("xml", "vst3-record", 1, bytesOf (textOf (vst3Record)));
    writeMode ("xml", "text-with-references", 1, bytesOf ("<R><C a='1'>12.AB&amp;&#x41;<D/> tail</C></R>"));
}

void writeRecordSeeds (const Bytes& vst3Record, const Bytes& lv2Record)
{
    writeMode ("records", "vst3-golden", 0, vst3Record);
    writeMode ("records", "lv2-golden", 1, lv2Record);

    // Reads the golden record and writes it again with a controller state, so that this field has
    // content in at least one seed. A record that cannot be read adds no such seed.
    const auto record = velunor::records::readVst3HostRecord (vst3Record.data(), vst3Record.size());
    if (record)
    {
        auto withController = *record;
        withController.controllerState = bytesOf ("controller");
        writeMode ("records", "vst3-with-controller", 0, velunor::records::writeVst3HostRecord (withController));
    }
    writeMode ("records", "vst3-negative-size", 0,
               state::processorStateAround ("<VST3PluginState><IComponent>-5.AAAA</IComponent></VST3PluginState>"));
    writeMode ("records", "lv2-minimal", 1, bytesOf ("<urn:s> a pset:Preset ; lv2:appliesTo <urn:p> ."));
    writeMode ("records", "lv2-prefixed", 1, bytesOf ("@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n<urn:s> a pset:Preset ."));
}
// The tokens the formats themselves fix, as dictionary lines.
std::string formatTokens()
{
    // Every byte is written as a hexadecimal escape, printable or not, so quotes, backslashes and
    // zero bytes need no special case: the character < becomes \x3c.
    const auto quoted = [] (const Bytes& bytes)
    {
        std::string line = "\"";
        for (const auto c : bytes)
        {
            // Room for the backslash, the x, two digits and the terminator. The cast to unsigned
            // char keeps it at two digits: where char is signed, a byte of ff would otherwise
            // widen to ffffffff.
            char escape[5];
            std::snprintf (escape, sizeof (escape), "\\x%02x", static_cast<unsigned> (static_cast<unsigned char> (c)));
            line += escape;
        }
        return line + "\"\n";
    };
    // The magic is cut from a state the format code has just built, so the dictionary follows that
    // code instead of repeating the bytes here.
    const auto magic = state::processorStateAround ("");
    std::string tokens = "# The formats' own tokens.\n";
    tokens += quoted ({ magic.begin(), magic.begin() + 4 });
    tokens += quoted (bytesOf (std::string (state::privateDataTag)));
    tokens += quoted (state::privateDataFor (true));
    tokens += quoted (bytesOf (velunor::vst3::classIdText (velunor::vst3::audioModuleClass)));
    tokens += quoted (bytesOf (std::string ("<") + VELUNOR_LV2_URI + ">"));
    tokens += quoted (bytesOf (std::string ("<") + VELUNOR_LV2_URI + ":StateString>"));
    return tokens;
}

void writeDictionaries (const fs::path& syntaxFolder)
{
    const auto syntax = [&] (const char* file) { const auto bytes = fileBytes (syntaxFolder / file); return std::string (bytes.begin(), bytes.end()); };
    const auto facts = formatTokens();
    // The tokens follow the syntax directly, so each .dict file has to end with a line break.
    // Records get both syntaxes, since their fuzzer reads XML and Turtle.
    const std::pair<const char*, std::string> dictionaries[] = {
        { "state", syntax ("xml.dict") + facts },
        { "controller", syntax ("xml.dict") + facts },
        { "xml", syntax ("xml.dict") + facts },
        { "lv2", syntax ("xml.dict") + facts },
        { "records", syntax ("xml.dict") + syntax ("turtle.dict") + facts },
        { "vstpreset", syntax ("preset.dict") + facts },
    };
    for (const auto& [fuzzer, text] : dictionaries)
    {
        // Stands beside the fuzzer's seed folder, not in it, so it is not taken for a seed.
        std::ofstream out (output / (std::string (fuzzer) + ".dict"));
        out << text;
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf (stderr, "usage: velunor_fuzz_seeds OUTPUT_FOLDER SAVED_STATES_FOLDER HOST_RECORDS_FOLDER DICTIONARY_FOLDER\n");
        return 2;
    }
    output = argv[1];
    // Clears the seeds of an earlier run, so that a renamed or dropped one does not linger. The
    // whole folder goes, so it must not be, or contain, one of the three input folders read below.
    fs::remove_all (output);

    const auto states = processorStates (argv[2]);
    const auto vst3Record = fileBytes (fs::path (argv[3]) / "render-vst3.state");
    const auto lv2Record = fileBytes (fs::path (argv[3]) / "render-lv2.state");

    writeStateSeeds (states);
    writeLv2Seeds (states);
    writePresetSeeds (states);
    writeXmlSeeds (states, vst3Record);
    writeRecordSeeds (vst3Record, lv2Record);
    // Comes after the seeds because it creates no folder itself: the output folder exists again
    // only once write has made a folder inside it.
    writeDictionaries (argv[4]);
    return 0;
}

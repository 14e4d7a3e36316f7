// Drives the built LV2 module as careless and hostile LV2 hosts do, through a lilv host
// of our own: parameter values that are no number in patch:Set messages, state
// strings that aborted the host or hung its reader, properties of the wrong type.
// Each is handled promptly and changes nothing; a saved state restores.
//
//   velunor_lv2_hostile_checks <Velunor.lv2>

#include "CheckRunner.h"
#include "Lv2Instance.h"
#include "MemoryBlockText.h"
#include "StateLayout.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace
{
// Feeds the module good and bad values on fresh instances and judges it mainly by its saved state
// string, compared before and after. Values go in as queued patch messages followed by a run call,
// or through restoreState with a property map made here. Answers come back as restore statuses, as
// the values run returns after a queued patch:Get, and as the text savedText reads. The three
// check functions share only the CheckRunner, whose finish gives main its exit status.
const std::string pluginUri = VELUNOR_LV2_URI;
const std::string stateKey = pluginUri + ":StateString";
const std::string parameterUri (const char* id) { return pluginUri + ":" + id; }

using Properties = std::unordered_map<LV2_URID, Lv2StateValue>;

// The processor's state in the property the module stores it in, as a string.
Properties stateStringProperty (Lv2Instance& instance, const std::string& text)
{
    // An LV2 string's size counts its closing zero, so "AAAA" goes in as five bytes and the empty
    // text as one.
    std::vector<char> bytes (text.begin(), text.end());
    bytes.push_back (0);
    return { { instance.urid (stateKey.c_str()), { bytes, instance.urid (LV2_ATOM__String) } } };
}

bool isPrompt (std::chrono::steady_clock::time_point started)
{
    return std::chrono::steady_clock::now() - started < std::chrono::seconds (3);
}

std::string savedText (Lv2Instance& instance)
{
    const auto saved = instance.saveState();
    const auto found = saved.find (instance.urid (stateKey.c_str()));
    // A missing property reads as empty text. A present one is read up to its first zero, so the
    // stored terminator is what ends the read.
    return found == saved.end() ? std::string() : std::string (found->second.bytes.data());
}

void checkSavedStateRestores (CheckRunner& checks, const char* bundle)
{
    Lv2Instance source (bundle, pluginUri, 48000.0, 512);
    const float dry = 0.5f, quality = 3.0f;
    source.queuePatchSet (parameterUri ("dry"), source.urid (LV2_ATOM__Float), &dry, sizeof (dry));
    source.queuePatchSet (parameterUri ("quality"), source.urid (LV2_ATOM__Float), &quality, sizeof (quality));
    source.run (64);
    const auto saved = source.saveState();
    // Were the property missing from both instances, the comparison of the two saved texts at the
    // end would pass on two empty strings; this check rules that out.
    checks.check (saved.count (source.urid (stateKey.c_str())) == 1, "the module saves its state as one string");

    Lv2Instance target (bundle, pluginUri, 48000.0, 512);
    // A URID is a number handed out by one host's map, so the saved keys and types have no meaning
    // of their own in another instance; adopted is given the source to carry them over.
    checks.equal (target.restoreState (target.adopted (saved, source)), LV2_STATE_SUCCESS, "a saved state restores");
    target.queuePatchGet();
    const auto values = target.run (64);
    checks.check (values.count (parameterUri ("dry")) && values.at (parameterUri ("dry")) == dry, "the restored dry is the saved one");
    checks.check (values.count (parameterUri ("quality")) && values.at (parameterUri ("quality")) == quality,
                  "the restored quality is the saved one");
    checks.equal (savedText (target), savedText (source), "the restored state saves as the one saved");
}

void checkNonFinitePatchSets (CheckRunner& checks, const char* bundle)
{
    Lv2Instance instance (bundle, pluginUri, 48000.0, 512);
    // 1.2 lies below wet's largest value of 1.5, so an infinity clamped to the range instead of
    // ignored would show as a change in the saved text.
    const float wet = 1.2f;
    instance.queuePatchSet (parameterUri ("wet"), instance.urid (LV2_ATOM__Float), &wet, sizeof (wet));
    instance.run (64);
    const auto before = savedText (instance);

    const float floats[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() };
    const double doubles[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity() };

    for (const auto* id : { "wet", "freeze", "quality", "predelay" })
    {
        for (std::size_t i = 0; i < 3; ++i)
        {
            instance.queuePatchSet (parameterUri (id), instance.urid (LV2_ATOM__Float), &floats[i], sizeof (float));
            instance.queuePatchSet (parameterUri (id), instance.urid (LV2_ATOM__Double), &doubles[i], sizeof (double));
            instance.run (64);
            const auto where = std::string (id) + " set to " + std::to_string (doubles[i]);
            checks.equal (savedText (instance), before, where + " in a patch:Set: ignored");
            const auto& left = instance.output (0);
            checks.check (std::all_of (left.begin(), left.begin() + 64, [] (float x) { return std::isfinite (x); }),
                          where + " in a patch:Set: the output stays finite");
        }
    }

    // A double beyond float's range is held to the range; the state still restores.
    const double huge = 1.0e300;
    // 1e300 is finite, so a test for NaN and infinity lets it through, yet it lies far beyond
    // float's largest value of about 3.4e38.
    instance.queuePatchSet (parameterUri ("wet"), instance.urid (LV2_ATOM__Double), &huge, sizeof (huge));
    instance.queuePatchGet();
    const auto values = instance.run (64);
    checks.check (values.count (parameterUri ("wet")) && values.at (parameterUri ("wet")) == 1.5f, "wet set to 1e300 is its largest value");
    const auto saved = instance.saveState();
    Lv2Instance again (bundle, pluginUri, 48000.0, 512);
    checks.equal (again.restoreState (again.adopted (saved, instance)), LV2_STATE_SUCCESS,
                  "the state saved after every such value restores");
    checks.equal (savedText (again), savedText (instance), "and saves again as it was");
}

void checkHostileStateStrings (CheckRunner& checks, const char* bundle)
{
    Lv2Instance instance (bundle, pluginUri, 48000.0, 512);
    // The sound string below sets tone to 0.1, so starting from 0.9 makes a restore that took
    // effect visible in the saved text.
    const float tone = 0.9f;
    instance.queuePatchSet (parameterUri ("tone"), instance.urid (LV2_ATOM__Float), &tone, sizeof (tone));
    instance.run (64);
    const auto before = savedText (instance);

    const auto encoded = [] (const std::string& text)
    {
        const auto block = velunor::state::processorStateAround (text);
        return velunor::records::encodeMemoryBlockText (block);
    };
    const auto sound = velunor::records::encodeMemoryBlockText (
        velunor::state::processorStateAround ("<PARAMETERS><PARAM id=\"tone\" value=\"0.1\"/></PARAMETERS>"));

    struct Case { const char* what; std::string text; };
    // The first ten cases damage the outer text, the last three the XML inside it. The sizes climb
    // through the integer limits: 2000000000 fits a signed 32-bit number, 4000000000 only an
    // unsigned one, and 99999999999999999999 is past even 64 bits.
    const Case cases[] = {
        { "a negative size (aborted the host)", "-5.AAAA" },
        { "a size of 2e9 (took 2 GB)", "2000000000.A" },
        { "a size of 4e9", "4000000000.A" },
        { "a size past any number", "99999999999999999999.A" },
        { "no dot", "AAAA" },
        { "nothing", "" },
        { "one character too few", sound.substr (0, sound.size() - 1) },
        { "one character too many", sound + "A" },
        { "a character outside the alphabet", sound.substr (0, sound.size() - 1) + "=" },
        { "a sign before the size", "+" + sound },
        { "the hanging text", encoded ("<A><B/<?x?>>") },
        { "a base64 attribute inside", encoded ("<PARAMETERS><X base64:a=\"-1.A\"/></PARAMETERS>") },
        { "a value that is no number", encoded ("<PARAMETERS><PARAM id=\"tone\" value=\"nan\"/></PARAMETERS>") },
    };

    for (const auto& c : cases)
    {
        const auto started = std::chrono::steady_clock::now();
        // The status is not compared here; each case is judged by its time and by the saved text.
        // One instance takes them all, so damage left by one case can also surface in a later one.
        instance.restoreState (stateStringProperty (instance, c.text));
        checks.check (isPrompt (started), std::string ("a state string with ") + c.what + " returns promptly");
        checks.equal (savedText (instance), before, std::string ("a state string with ") + c.what + " changes nothing");
    }

    // The property as another type.
    Properties wrongType { { instance.urid (stateKey.c_str()), { { 1, 0, 0, 0 }, instance.urid (LV2_ATOM__Int) } } };
    // Four bytes are the right size for an LV2 Int, so the type is the only thing wrong with this
    // property.
    checks.equal (instance.restoreState (wrongType), LV2_STATE_ERR_BAD_TYPE, "a state property of another type is refused");
    checks.equal (savedText (instance), before, "a state property of another type changes nothing");

    // And a sound one, after all that, restores.
    checks.equal (instance.restoreState (stateStringProperty (instance, sound)), LV2_STATE_SUCCESS, "a sound state string restores");
    // Without this, an instance that ignored every restore would pass all the "changes nothing"
    // checks above.
    checks.check (savedText (instance) != before, "a sound state string changes the values");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::printf ("usage: %s <Velunor.lv2>\n", argv[0]);
        return 2;
    }
    // Line buffering passes on each finished line at once, so if the module aborts the process,
    // the lines already printed are not lost with the buffer.
    std::setvbuf (stdout, nullptr, _IOLBF, 0);

    CheckRunner checks;
    try
    {
        checkSavedStateRestores (checks, argv[1]);
        checkNonFinitePatchSets (checks, argv[1]);
        checkHostileStateStrings (checks, argv[1]);
    }
    catch (const std::exception& error)
    {
        // An exception counts as a failed check and skips the check functions not yet run; finish
        // still reports.
        checks.check (false, error.what());
    }
    return checks.finish();
}

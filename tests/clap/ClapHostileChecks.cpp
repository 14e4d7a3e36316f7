// Drives the built CLAP module as careless and hostile hosts do, through the CLAP
// interface alone: damaged, truncated, huge, endless and random states, streams that
// deliver a byte at a time or fail, streams that stop taking a saved state, values
// that are not numbers, unknown parameters, blocks longer than announced and MIDI
// sent to an effect. Nothing may crash or hang, a refused state must change nothing
// and say so, and what a sound host does must still work.
//
//   velunor_clap_hostile_checks <Velunor.clap> [--refusals-unreported]
//
// A framework without the patch that lets the wrapper ask the processor first
// (patches/juce-7.0.5/0004) cannot say that a state was refused: with
// --refusals-unreported a refused state must still change nothing, but may be
// answered as restored.

#include "CheckRunner.h"
#include "ClapInstance.h"
#include "ClapModule.h"
#include "ClapParameterValues.h"
#include "StateBlocks.h"
#include "TestSignal.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

using velunor::state::processorStateAround;

namespace
{
const char* const pluginId = "com.ostrelle.velunor";

// Shared by every check function. It holds the module and host by reference, so both must outlive
// it; each function creates its own plug-in instances from them, so no check depends on values
// another has left behind.
struct Setup
{
    const ClapModule& module;
    ClapHost& host;
    // False only when --refusals-unreported was given. It loosens what a load may answer, not the
    // demand that a refused state leaves the values alone.
    bool refusalsReported;
};


// The parameters by string ID, as the module numbers them.
clap_id idOf (const char* identifier) { return clapParameterId (identifier); }

// Searches the instance's own parameter list, so ranges and flags come from the module and are not
// repeated here.
clap_param_info infoOf (const ClapInstance& instance, clap_id id)
{
    for (const auto& info : instance.parameterInfos())
        if (info.id == id)
            return info;
    // An ID that is not in the list gives a zeroed structure, whose range is 0 to 0.
    return {};
}

// Moves a few parameters, as a host does between blocks.
void setValues (ClapInstance& instance, std::initializer_list<std::pair<const char*, double>> values)
{
    // All values go into one event list and one flush, so they arrive together and without the
    // instance having to be processing.
    InputEvents events;
    for (const auto& [identifier, value] : values)
        events.setParameter (idOf (identifier), value);
    instance.flush (events);
}

// A save that fails becomes an empty vector, so callers can compare plain byte vectors without
// unwrapping an optional.
std::vector<char> saved (const ClapInstance& instance) { return instance.saveState().value_or (std::vector<char> {}); }

// Copies exactly the characters of the text, without a terminating zero.
std::vector<char> bytesOf (const std::string& text) { return { text.begin(), text.end() }; }

// Seconds of wall time a call takes: generous bounds catch hangs, not slowness.
template <typename Call>
double secondsFor (Call&& call)
{
    // The steady clock never steps backwards, so a change of the system time during a long call
    // cannot distort the result.
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

// A refused state answers false and leaves every value as it was.
void expectRefused (CheckRunner& checks, const Setup& setup, ClapInstance& target, const InputStream& stream,
                    const std::string& what)
{
    // Taken anew on each call, so several refusals can be tried in turn on the same target.
    const auto before = saved (target);
    const auto restored = target.loadState (stream);
    // With refusalsReported false this passes for either answer; the comparison of the saved bytes
    // below applies in both modes.
    checks.check (! restored || ! setup.refusalsReported, "the host is told that " + what + " is refused");
    checks.check (saved (target) == before, "nothing changes for " + what);
}

void checkRefusedStates (CheckRunner& checks, const Setup& setup)
{
    ClapInstance target (setup.module, setup.host, pluginId);
    // Values away from the defaults matter here: a refused state that reset the instance would go
    // unnoticed on a target that was at its defaults already.
    setValues (target, { { "wet", 0.9 }, { "mod", 0.5 }, { "quality", 3.0 } });
    checks.check (saved (target) != saved (ClapInstance (setup.module, setup.host, pluginId)), "the target holds values of its own");

    // The same framing around a sound text is restored: the refusals are the text's doing.
    {
        // A separate instance, because restoring the sound text changes values and the target must
        // keep its own for the cases below.
        ClapInstance control (setup.module, setup.host, pluginId);
        const auto defaults = saved (control);
        checks.check (control.loadState (processorStateAround ("<PARAMETERS><PARAM id=\"dry\" value=\"0.25\"/></PARAMETERS>")),
                      "a sound text in the same framing is restored");
        checks.check (saved (control) != defaults, "a sound text in the same framing changes the values");
    }

    std::string deep;
    for (int i = 0; i < 40; ++i)
        deep += "<A>";
    // Only its first eight bytes are used below, as a header with no text behind it.
    const auto emptyBlock = processorStateAround ("");
    // The description is put into the messages of expectRefused, as in "nothing changes for a NaN
    // value", so it has to read as a noun phrase.
    struct Case { const char* what; std::vector<char> state; };
    // Most cases break one thing in an otherwise sound framing. The long text has 70000 characters
    // in one attribute, over the 65536 of 64 KiB, and the length 0x80000010 would be negative if
    // it were read as a signed 32-bit number.
    const Case cases[] = {
        { "an empty stream", {} },
        { "random text", bytesOf ("this is not a state of any kind, just text") },
        { "another root", processorStateAround ("<SETTINGS><PARAM id=\"dry\" value=\"0.25\"/></SETTINGS>") },
        { "a NaN value", processorStateAround ("<PARAMETERS><PARAM id=\"dry\" value=\"nan\"/></PARAMETERS>") },
        { "an infinite value", processorStateAround ("<PARAMETERS><PARAM id=\"wet\" value=\"-inf\"/></PARAMETERS>") },
        { "invalid UTF-8", processorStateAround ("<PARAMETERS a=\"0\xac\xbf\xbb\xa6\"><PARAM id=\"dry\" value=\"0.25\"/></PARAMETERS>") },
        { "a document type", processorStateAround ("<!DOCTYPE P [<!ENTITY a \"&a;\">]><PARAMETERS><PARAM id=\"dry\" value=\"0.25\"/></PARAMETERS>") },
        { "deep nesting", processorStateAround ("<PARAMETERS>" + deep + "</PARAMETERS>") },
        { "a text past 64 KiB", processorStateAround ("<PARAMETERS a=\"" + std::string (70000, 'x') + "\"/>") },
        { "a stored length of 0", processorStateDeclaring ("<PARAMETERS/>", 0) },
        { "a stored length with the top bit set", processorStateDeclaring ("<PARAMETERS/>", 0x80000010u) },
        { "the eight header bytes alone", std::vector<char> (emptyBlock.begin(), emptyBlock.begin() + 8) },
        { "the hanging 32 bytes", { 0x56, 0x43, 0x32, 0x21, 0x18, 0x00, 0x00, 0x00, 0x3c, 0x50, 0x41, 0x52, 0x41, 0x4d, 0x45, 0x54,
                                    0x45, 0x52, 0x53, 0x20, 0x61, 0x3d, 0x22, 0x30, char (0xac), char (0xbf), char (0xbb),
                                    char (0xa6), 0x22, 0x2f, 0x3e, 0x00 } },
    };

    for (const auto& c : cases)
        expectRefused (checks, setup, target, InputStream::of (c.state), c.what);
}

// Loads every proper prefix of a saved state, from no bytes up to all but the last, into a target
// at its defaults. The source moves four parameters off their defaults, so that a partial restore
// can be told from none.
void checkTruncatedStates (CheckRunner& checks, const Setup& setup)
{
    ClapInstance source (setup.module, setup.host, pluginId);
    setValues (source, { { "time", 0.25 }, { "quality", 0.0 }, { "dry", 0.1 }, { "predelay", 0.4 } });
    const auto full = saved (source);
    const auto infos = source.parameterInfos();

    ClapInstance target (setup.module, setup.host, pluginId);
    const auto before = saved (target);
    int refused = 0, wrong = 0;
    for (std::size_t length = 0; length < full.size(); ++length)
    {
        const std::vector<char> cut (full.begin(), full.begin() + static_cast<std::ptrdiff_t> (length));
        // The load always runs; the state is saved for comparison only if the load was accepted.
        // This branch is therefore for cuts that were accepted and moved at least one value.
        if (target.loadState (cut) && saved (target) != before)
        {
            // The framework's XML reader forgives a missing end, so a cut near the
            // end can restore: every value is then the full state's, or stays.
            for (const auto& info : infos)
                if (target.value (info.id) != source.value (info.id) && target.value (info.id) != info.default_value)
                    ++wrong;
            // Puts the defaults back before the next cut. Without this, a later cut would start
            // from restored values, and the comparisons with before and with default_value would
            // no longer hold.
            target.loadState (before);
        }
        else
        {
            // Reached when the load answers false, and also when it answers true but the saved
            // bytes are the same as before. That makes the loop independent of whether the
            // framework can report refusals.
            ++refused;
            if (saved (target) != before)
                ++wrong;
        }
    }
    checks.equal (wrong, 0, "each of " + std::to_string (full.size()) + " truncations of a state ("
                                + std::to_string (refused) + " refused) changes nothing, or restores only values of the state");
}

// Measures how much of an oversized stream is read and how long the refusal takes, besides the
// usual demands on a refused state.
void checkHugeAndEndlessStates (CheckRunner& checks, const Setup& setup)
{
    ClapInstance target (setup.module, setup.host, pluginId);
    setValues (target, { { "size", 0.3 } });

    // The module reads a state up to a bound far above any state of its own, then
    // stops reading and refuses it: an endless stream ends, and memory is not exhausted.
    constexpr std::uint64_t bound = 100u * 1024 * 1024;
    // A total of 0 asks for a stream without an end. The other total, 300 MB, is three times the
    // bound, so reading has to stop because of the bound and not because the stream ran out.
    struct Case { const char* what; std::string pattern; std::uint64_t total; };
    // The count of 20 covers the eight header bytes and the twelve characters of <PARAMETERS>.
    const auto header = std::string ("\x56\x43\x32\x21\xff\xff\xff\x7f<PARAMETERS>", 20);
    const Case cases[] = {
        { "an endless stream of text", "0123456789abcdef", 0 },
        { "a state header claiming 2 GB, then 300 MB of text", header + "<PARAM/>", 300u * 1024 * 1024 },
    };
    for (const auto& c : cases)
    {
        // The stream counts the bytes it hands out in this variable, so it is declared before the
        // stream and starts at 0 for each case.
        std::uint64_t delivered = 0;
        const auto stream = InputStream::repeating (c.pattern, c.total, delivered);
        // The time includes the two saves that expectRefused makes around the load, which are
        // small beside reading 100 MB.
        const auto seconds = secondsFor ([&] { expectRefused (checks, setup, target, stream, c.what); });
        // The extra 1 MB leaves room for a last read that runs past the bound: up to 101 MB may be
        // delivered.
        checks.check (delivered <= bound + 1024 * 1024, std::string (c.what) + ": reading stops near the bound ("
                                                            + std::to_string (delivered / (1024 * 1024)) + " MB read)");
        // Checked once the call has returned, so this catches a slow refusal; a call that never
        // returns stops the program at this case.
        checks.check (seconds < 60.0, std::string (c.what) + ": refused within a minute (" + std::to_string (seconds) + " s)");
    }
}

void checkRandomStates (CheckRunner& checks, const Setup& setup)
{
    ClapInstance target (setup.module, setup.host, pluginId);
    setValues (target, { { "tone", 0.1 } });
    const auto before = saved (target);

    // A fixed seed gives the same 400 inputs on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    // A linear congruential generator that relies on unsigned arithmetic wrapping at 32 bits. The
    // lowest bits of such a generator repeat after short periods, so eight are dropped. The first
    // call moves the seed from 12345 to 87628868 and returns 342300.
    const auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return seed >> 8; };
    int wrong = 0;
    for (int round = 0; round < 400; ++round)
    {
        // Lengths run from 0 to 2047, and 0 gives an empty stream. The first round's 342300 makes
        // 284 bytes.
        std::vector<char> bytes (next() % 2048);
        for (auto& byte : bytes)
            byte = static_cast<char> (next());
        // Half of them behind a sound header, so that they reach the text's checks.
        if (round % 2 == 1 && bytes.size() > 8)
        {
            // The first eight random bytes give way to the header and the rest becomes the text:
            // 100 bytes in an odd round leave a text of 92. Rounds of eight bytes or fewer stay as
            // they are, since nothing would be left to frame.
            const auto framed = processorStateAround (std::string (bytes.begin() + 8, bytes.end()));
            bytes.assign (framed.begin(), framed.end() - 1);
        }
        // An accepted load counts as wrong only where refusals can be reported, a changed value in
        // either mode. The target is not reset between rounds, so once a value has moved, later
        // rounds count too and the total is not the number of offending inputs.
        if ((target.loadState (bytes) && setup.refusalsReported) || saved (target) != before)
            ++wrong;
    }
    checks.equal (wrong, 0, "400 random states are all refused and change nothing");
}

void checkStreams (CheckRunner& checks, const Setup& setup)
{
    ClapInstance source (setup.module, setup.host, pluginId);
    setValues (source, { { "time", 0.25 }, { "quality", 2.0 }, { "dry", 0.1 }, { "freeze", 1.0 } });
    const auto state = saved (source);

    // One byte per read splits every field of the state, while 7 and 100 put the breaks at other
    // places.
    for (const std::size_t perRead : { 1u, 7u, 100u })
    {
        // A new instance for each size: one that already held the state from the size before would
        // pass the comparison even if nothing was restored.
        ClapInstance target (setup.module, setup.host, pluginId);
        const auto what = std::to_string (perRead) + " byte(s) per read";
        checks.check (target.loadState (InputStream::of (state, perRead)), "a state delivered " + what + " is restored");
        checks.check (saved (target) == state, "every value comes with " + what);
    }

    ClapInstance target (setup.module, setup.host, pluginId);
    // Every byte arrives before the error, so the data looks complete. The load must still tell a
    // read error from the end of the stream and refuse.
    expectRefused (checks, setup, target, InputStream::failingAfter (state), "a state whose stream ends in a read error");
    // Takes the first 100 bytes, which requires the saved state to be at least that long.
    expectRefused (checks, setup, target, InputStream::failingAfter ({ state.begin(), state.begin() + 100 }),
                   "a state whose stream fails halfway");

    // Saving into streams that take a byte at a time, stop taking bytes, or fail.
    OutputStream slow (1);
    // Calls the extension's save directly, because the check needs a stream of its own. The save
    // comes first in the condition, so the bytes are compared only after it has run.
    checks.check (source.state->save (source.plugin, slow.get()) && slow.bytes == state,
                  "a state saved a byte per write is whole");
    for (const auto error : { false, true })
    {
        // The size of a single write is not limited, but the stream takes only 10 bytes in all;
        // error chooses whether it then reports a failure or merely accepts nothing more.
        OutputStream full (SIZE_MAX, 10, error);
        // Starts as true, so that the failure expected below can only come from save itself.
        bool result = true;
        const auto seconds = secondsFor ([&] { result = source.state->save (source.plugin, full.get()); });
        const std::string what = error ? "a stream that fails" : "a stream that stops taking bytes";
        checks.check (! result, "saving into " + what + " reports a failure");
        // The number of writes is limited as well as the time, because a loop that keeps offering
        // bytes to a full stream could make very many calls within 10 seconds.
        checks.check (seconds < 10.0 && full.writeCalls < 1000, "saving into " + what + " gives up promptly");
    }
}

void checkNonFiniteValues (CheckRunner& checks, const Setup& setup)
{
    const auto input = makeTestSignal (4096, 1500);
    const double nonFinite[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity() };

    // Continuous and stepped parameters are both covered, since they may turn a value into a
    // setting in different ways.
    for (const auto* identifier : { "dry", "wet", "diffusion", "freeze", "quality" })
    {
        for (const auto value : nonFinite)
        {
            const auto where = std::string (identifier) + " set to " + std::to_string (value);
            InputEvents events;
            events.setParameter (idOf (identifier), value);

            // Each value gets a new instance, so one that slipped through cannot hide or cause a
            // failure in the next round.
            ClapInstance instance (setup.module, setup.host, pluginId);
            const auto before = saved (instance);
            instance.startProcessing (48000.0, 512);
            // The change arrives with audio running, and the output is judged too: a NaN that
            // reached the signal path could spread through feedback and spoil everything after it.
            const auto output = renderInBlocks (instance, input, 512, &events);
            instance.stopProcessing();
            checks.check (allFiniteAndAudible (output), where + " while processing: the output stays sound");
            checks.check (saved (instance) == before, where + " while processing: nothing changes");

            // The same events are sent again with processing stopped, so the value also takes the
            // route a host uses between blocks.
            instance.flush (events);
            checks.check (saved (instance) == before, where + " in a flush: nothing changes");

            const auto info = infoOf (instance, idOf (identifier));
            checks.check (! instance.valueToText (info.id, value).has_value(), where + ": no text for it");
        }

        // Texts that read as no number.
        ClapInstance instance (setup.module, setup.host, pluginId);
        const auto info = infoOf (instance, idOf (identifier));
        for (const auto* text : { "nan", "NaN", "inf", "-inf" })
        {
            const auto read = instance.textToValue (info.id, text);
            const auto where = std::string ("the text '") + text + "' for " + identifier;
            // Either no value or one within the range is accepted. A NaN that was returned fails
            // here too, since both comparisons are false for it.
            checks.check (! read || (*read >= info.min_value && *read <= info.max_value), where + " is no value outside the range");
            // Only texts starting with n or N must be refused outright, and only by continuous
            // parameters. A stepped one may settle on one of its entries, and an infinity may be
            // held to the end of the range.
            if (! isStepped (info) && (text[0] == 'n' || text[0] == 'N'))
                checks.check (! read, where + " is refused");
        }
    }

    // Finite values outside the range are held to it, in processing and in a flush.
    ClapInstance instance (setup.module, setup.host, pluginId);
    // Three changes in one block, past the top of the range for freeze and quality and below the
    // bottom for wet. The expected results 1, 0 and 3 are exact in a double, so they are compared
    // without a tolerance.
    InputEvents outside;
    outside.setParameter (idOf ("freeze"), 1.0e300);
    outside.setParameter (idOf ("wet"), -5.0);
    outside.setParameter (idOf ("quality"), 1.0e9);
    instance.startProcessing (48000.0, 64);
    std::vector<float> left (64), right (64);
    instance.process (left, right, &outside);
    instance.stopProcessing();
    checks.check (instance.value (idOf ("freeze")) == 1.0, "freeze set far above its range is on");
    checks.check (instance.value (idOf ("wet")) == 0.0, "wet set below its range is at its minimum");
    checks.check (instance.value (idOf ("quality")) == 3.0, "quality set far above its range is its last entry");

    // A new instance, so that dry starts at its default and its maximum can only come from the
    // flush.
    ClapInstance flushed (setup.module, setup.host, pluginId);
    InputEvents high;
    high.setParameter (idOf ("dry"), 1.0e300);
    flushed.flush (high);
    checks.check (flushed.value (idOf ("dry")) == 1.0, "dry set far above its range in a flush is at its maximum");
    checks.check (flushed.valueToText (idOf ("predelay"), 1.0e300) == flushed.valueToText (idOf ("predelay"), 1.0),
                  "a value far above the range reads as the maximum");
}

void checkUnknownParameters (CheckRunner& checks, const Setup& setup)
{
    ClapInstance instance (setup.module, setup.host, pluginId);
    const auto before = saved (instance);
    // Must not be the ID of a real parameter. If a parameter ever gets this number, choose
    // another, or the checks below would move a real value.
    const clap_id unknown = 0x12345678;
    checks.check (! instance.value (unknown), "no value for an unknown parameter");
    checks.check (! instance.valueToText (unknown, 0.5), "no text for an unknown parameter");
    checks.check (! instance.textToValue (unknown, "0.5"), "no value read for an unknown parameter");

    InputEvents events;
    events.setParameter (unknown, 0.5);
    // CLAP reserves this ID to mean no parameter, so a plug-in may treat it differently from a
    // number that is merely unknown.
    events.setParameter (CLAP_INVALID_ID, 0.5);
    // The events go through a flush here and through a processed block below, and the single
    // comparison at the end covers both.
    instance.flush (events);
    instance.startProcessing (48000.0, 64);
    std::vector<float> left (64, 0.25f), right (64, -0.25f);
    checks.check (instance.process (left, right, &events), "a block with changes of unknown parameters is processed");
    instance.stopProcessing();
    checks.check (saved (instance) == before, "changes of unknown parameters change nothing");

    // Buffers a host gives for texts: none, or too small for anything.
    const auto id = idOf ("wet");
    // The x is a marker: if it is still there after the call, nothing was written to the buffer.
    char one[1] = { 'x' };
    // The extension is called directly, since valueToText leaves no way to pass a buffer. The
    // capacity of 32 is claimed for a null pointer, so the size alone cannot reveal that there is
    // nothing to write to.
    checks.check (! instance.params->value_to_text (instance.plugin, id, 0.5, nullptr, 32), "no text into no buffer");
    // A single byte could hold only the terminating zero, so the call must fail rather than hand
    // back an empty text.
    checks.check (! instance.params->value_to_text (instance.plugin, id, 0.5, one, 1) && one[0] == 'x',
                  "no text into a one-byte buffer");
    double value = 0.0;
    // The output pointer is valid, so the missing text is the only reason to fail.
    checks.check (! instance.params->text_to_value (instance.plugin, id, nullptr, &value), "no value from no text");
}

void checkSampleRates (CheckRunner& checks, const Setup& setup)
{
    // One instance takes all five refused activations and then a valid one, which would fail if a
    // refusal had left it half activated.
    ClapInstance instance (setup.module, setup.host, pluginId);
    for (const auto rate : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 0.0, -48000.0 })
        checks.check (! instance.startProcessing (rate, 512), "activation at " + std::to_string (rate) + " Hz is refused");

    // The instance is as good as new after the refusals.
    checks.check (instance.startProcessing (48000.0, 512), "activation at 48 kHz after refused ones");
    const auto* tail = static_cast<const clap_plugin_tail*> (instance.plugin->get_extension (instance.plugin, CLAP_EXT_TAIL));
    // The tail is given in samples, so it depends on the rate and is read after activation: 8
    // times 48000 is 384000.
    checks.check (tail != nullptr && tail->get (instance.plugin) == 8u * 48000u, "the tail is 8 seconds at 48 kHz");
    checks.check (allFiniteAndAudible (renderInBlocks (instance, makeTestSignal (4096, 1500), 512)), "the instance then processes");
}

void checkBlocks (CheckRunner& checks, const Setup& setup)
{
    // The length is three blocks of 4096. The loop below copies whole blocks, so it has to stay a
    // multiple of 4096.
    const auto input = makeTestSignal (12288, 1500);

    // Blocks longer than the largest the host announced sound as announced blocks do.
    for (const std::size_t announced : { 64u, 500u })
    {
        // The reference renders the same input in blocks of the announced size. Of the two sizes,
        // 64 divides 4096 evenly and 500 does not (8 blocks leave 96 samples), so block boundaries
        // that fall out of step are covered too.
        ClapInstance reference (setup.module, setup.host, pluginId);
        reference.startProcessing (48000.0, static_cast<std::uint32_t> (announced));
        const auto expected = renderInBlocks (reference, input, announced);

        ClapInstance longer (setup.module, setup.host, pluginId);
        longer.startProcessing (48000.0, static_cast<std::uint32_t> (announced));
        // The buffers have room for 4096 frames although fewer were announced, so only the
        // announcement is broken and not the memory.
        ClapBlock block (4096);
        std::vector<float> output;
        const InputEvents none;
        OutputEvents out;
        bool processed = true;
        for (std::size_t start = 0; start < input.left.size(); start += 4096)
        {
            std::copy_n (input.left.begin() + long (start), 4096, block.inLeft.begin());
            std::copy_n (input.right.begin() + long (start), 4096, block.inRight.begin());
            // After the first error no further block is run, because processed is tested first.
            processed = processed && block.run (*longer.plugin, 4096, none, out) != CLAP_PROCESS_ERROR;
            for (std::size_t i = 0; i < 4096; ++i)
            {
                // Left and right alternate to match the layout of expected, and the two are then
                // compared for exact equality.
                output.push_back (block.outLeft[i]);
                output.push_back (block.outRight[i]);
            }
        }
        const auto where = "blocks of 4096 after announcing " + std::to_string (announced);
        checks.check (processed, where + " are processed");
        checks.check (output == expected, where + " sound as blocks of the announced size do");
    }

    // MIDI is no business of an effect without note ports: it changes nothing.
    ClapInstance quiet (setup.module, setup.host, pluginId), noisy (setup.module, setup.host, pluginId);
    quiet.startProcessing (48000.0, 512);
    noisy.startProcessing (48000.0, 512);
    InputEvents midi;
    // CLAP wants events in order of time. The integer division spreads them over the block in
    // rising order: event 0 falls on frame 0, event 1000 on 256 and event 1999 on 511, the last
    // frame of 512.
    for (std::uint32_t i = 0; i < 2000; ++i)
        midi.midi (0x90, std::uint8_t (i % 128), 100, i * 512 / 2000);
    checks.check (renderInBlocks (noisy, input, 512, &midi) == renderInBlocks (quiet, input, 512),
                  "2000 MIDI notes sent to the effect change nothing");
}
} // namespace

int main (int argc, char** argv)
{
    // The only second argument accepted is the exact flag, so a misspelt one ends with the usage
    // text instead of running the stricter checks unnoticed.
    if (argc < 2 || argc > 3 || (argc == 3 && std::string (argv[2]) != "--refusals-unreported"))
    {
        std::printf ("usage: %s <Velunor.clap> [--refusals-unreported]\n", argv[0]);
        return 2;
    }

    // Line by line, so that what was found before a hang or a crash is not lost.
    std::setvbuf (stdout, nullptr, _IOLBF, 0);

    CheckRunner checks;
    ClapHost host;
    const ClapModule module (argv[1]);
    checks.check (module.isLoaded(), "the CLAP module loads: " + module.error());
    // Every check needs instances from the module, so without it the run ends here, with the
    // failed load already recorded.
    if (! module.isLoaded())
        return checks.finish();

    // By now argc is 2 or 3, and 3 means that the flag was given, so 2 stands for a framework that
    // reports refusals.
    const Setup setup { module, host, argc == 2 };
    checkRefusedStates (checks, setup);
    checkTruncatedStates (checks, setup);
    checkHugeAndEndlessStates (checks, setup);
    checkRandomStates (checks, setup);
    checkStreams (checks, setup);
    checkNonFiniteValues (checks, setup);
    checkUnknownParameters (checks, setup);
    checkSampleRates (checks, setup);
    checkBlocks (checks, setup);
    return checks.finish();
}

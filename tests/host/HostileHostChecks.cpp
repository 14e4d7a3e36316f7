// Drives the built module as careless and hostile hosts do, through the VST3
// interface alone: state streams that deliver a few bytes at a time or report the
// wrong size, damaged states and private-data trailers, non-finite parameter
// values, and blocks longer than the host announced. Each must be handled without
// corrupting memory, and a refused state must change nothing and say so.
//
//   velunor_hostile_host_checks <Velunor.vst3>

#include "CheckRunner.h"
#include "ChunkedStream.h"
#include "HashedParameterId.h"
#include "StereoProcessData.h"
#include "TestSignal.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
constexpr uint32 bypassId = 0x62797073; // 'byps'
const char* const privateDataMarker = "JUCEPrivateData";

struct Factory
{
    IPluginFactory& factory;
    TUID audioModule;
};

// A stereo input with reverb-worthy bursts in it.
StereoSignal testInput (std::size_t frames) { return makeTestSignal (frames, 1500); }

std::vector<char> restoreResultState (Vst3Instance& instance, std::vector<char> state, tresult& result)
{
    MemoryStream stream (std::move (state));
    result = instance.component->setState (&stream);
    return instance.saveState();
}

// Moves a few parameters through the audio path, as host automation does.
void moveParameters (Vst3Instance& instance, std::initializer_list<std::pair<const char*, double>> positions,
                     bool bypass = false)
{
    instance.startProcessing (48000.0, 64);
    ParameterChanges changes;
    for (const auto& [id, position] : positions)
        changes.set (hashedParameterId (id), position);
    if (bypass)
        changes.set (bypassId, 1.0);
    std::vector<float> left (64), right (64);
    instance.process (left, right, &changes);
    instance.stopProcessing();
}

// The controller learns of changes made on the audio thread from the host's message
// loop, which this host does not run; a component state hands them over directly.
void syncController (Vst3Instance& instance)
{
    MemoryStream state (instance.saveState());
    instance.controller->setComponentState (&state);
}

std::vector<char> bytesOf (const std::string& text) { return { text.begin(), text.end() }; }

void appendLittleEndian64 (std::vector<char>& bytes, std::uint64_t value)
{
    for (int shift = 0; shift < 64; shift += 8)
        bytes.push_back (static_cast<char> (value >> shift));
}

// A saved state split as the framework writes it: the processor's block, then an
// empty 64-bit word, the private data, its 64-bit size and the marker.
struct SplitState
{
    std::vector<char> processorBlock, privateData;

    explicit SplitState (const std::vector<char>& state)
    {
        std::uint32_t textLength = 0;
        std::memcpy (&textLength, state.data() + 4, 4); // little-endian on every platform tested
        const auto blockSize = 9 + static_cast<std::size_t> (textLength);
        const auto markerSize = std::strlen (privateDataMarker);
        processorBlock.assign (state.begin(), state.begin() + static_cast<std::ptrdiff_t> (blockSize));
        privateData.assign (state.begin() + static_cast<std::ptrdiff_t> (blockSize + 8),
                            state.end() - static_cast<std::ptrdiff_t> (markerSize + 8));
    }

    std::vector<char> withTrailer (const std::vector<char>& processor, const std::vector<char>& privateBytes,
                                   std::uint64_t claimedSize) const
    {
        auto state = processor;
        appendLittleEndian64 (state, 0);
        state.insert (state.end(), privateBytes.begin(), privateBytes.end());
        appendLittleEndian64 (state, claimedSize);
        state.insert (state.end(), privateDataMarker, privateDataMarker + std::strlen (privateDataMarker));
        return state;
    }

    std::vector<char> withTrailer (std::uint64_t claimedSize) const
    {
        return withTrailer (processorBlock, privateData, claimedSize);
    }

    // The processor's block around other XML text, with this state's trailer.
    std::vector<char> withText (const std::string& xml) const
    {
        std::vector<char> block = { 0x56, 0x43, 0x32, 0x21 };
        const auto length = static_cast<std::uint32_t> (xml.size());
        for (int shift = 0; shift < 32; shift += 8)
            block.push_back (static_cast<char> (length >> shift));
        block.insert (block.end(), xml.begin(), xml.end());
        block.push_back (0);
        return withTrailer (block, privateData, privateData.size());
    }
};

void checkStateStreams (CheckRunner& checks, const Factory& module)
{
    Vst3Instance source (module.factory, module.audioModule);
    moveParameters (source, { { "time", 0.25 }, { "quality", 1.0 }, { "dry", 0.1 }, { "predelay", 0.4 } }, true);
    const auto saved = source.saveState();
    const auto size = static_cast<int64> (saved.size());

    struct Case
    {
        const char* what;
        std::size_t maxBytesPerRead;
        std::optional<int64> reportedSize;
    };
    const Case cases[] = {
        { "one byte per read", 1, size },
        { "seven bytes per read", 7, size },
        { "a hundred bytes per read", 100, size },
        { "half the size reported", saved.size(), size / 2 },
        { "ten bytes reported, thirteen per read", 13, 10 },
        { "one byte reported", 1000, 1 },
        { "no size, five bytes per read", 5, std::nullopt },
    };

    for (const auto& c : cases)
    {
        Vst3Instance target (module.factory, module.audioModule);
        ChunkedStream stream (saved, c.maxBytesPerRead, c.reportedSize);
        checks.equal (target.component->setState (&stream), kResultOk, std::string ("state restored from a stream with ") + c.what);
        checks.check (target.saveState() == saved, std::string ("every value restored from a stream with ") + c.what);
    }
}

void checkRefusedStates (CheckRunner& checks, const Factory& module)
{
    Vst3Instance target (module.factory, module.audioModule);
    moveParameters (target, { { "wet", 0.9 }, { "mod", 0.5 } });
    const auto before = target.saveState();

    Vst3Instance donor (module.factory, module.audioModule);
    moveParameters (donor, { { "dry", 0.2 } });
    const SplitState split (donor.saveState());

    // The same trailer around a sound text is restored: the refusals below are the text's doing.
    {
        Vst3Instance control (module.factory, module.audioModule);
        const auto defaults = control.saveState();
        tresult result = kResultFalse;
        const auto after = restoreResultState (
            control, split.withText ("<PARAMETERS><PARAM id=\"dry\" value=\"0.25\"/></PARAMETERS>"), result);
        checks.equal (result, kResultOk, "a sound text with the same trailer is restored");
        checks.check (after != defaults, "a sound text with the same trailer changes the values");
    }

    struct Case { const char* what; std::vector<char> state; };
    const Case cases[] = {
        { "random bytes", bytesOf ("this is not a state of any kind, just text") },
        { "another root", split.withText ("<SETTINGS><PARAM id=\"dry\" value=\"0.25\"/></SETTINGS>") },
        { "NaN value", split.withText ("<PARAMETERS><PARAM id=\"dry\" value=\"nan\"/></PARAMETERS>") },
        { "infinite value", split.withText ("<PARAMETERS><PARAM id=\"wet\" value=\"-inf\"/></PARAMETERS>") },
        { "invalid UTF-8", split.withText ("<PARAMETERS a=\"0\xac\xbf\xbb\xa6\"><PARAM id=\"dry\" value=\"0.25\"/></PARAMETERS>") },
        { "document type", split.withText ("<!DOCTYPE P [<!ENTITY a \"&a;\">]><PARAMETERS><PARAM id=\"dry\" value=\"0.25\"/></PARAMETERS>") },
        { "the hanging 32 bytes", { 0x56, 0x43, 0x32, 0x21, 0x18, 0x00, 0x00, 0x00, 0x3c, 0x50, 0x41, 0x52, 0x41, 0x4d, 0x45, 0x54,
                                    0x45, 0x52, 0x53, 0x20, 0x61, 0x3d, 0x22, 0x30, char (0xac), char (0xbf), char (0xbb),
                                    char (0xa6), 0x22, 0x2f, 0x3e, 0x00 } },
    };

    for (const auto& c : cases)
    {
        tresult result = kResultOk;
        const auto after = restoreResultState (target, c.state, result);
        checks.check (result != kResultOk, std::string ("setState answers a failure for ") + c.what);
        checks.check (after == before, std::string ("nothing changes for ") + c.what);
    }

    MemoryStream empty;
    checks.check (target.component->setState (&empty) != kResultOk, "setState answers a failure for an empty stream");
    checks.check (target.component->setState (nullptr) != kResultOk, "setState answers a failure for no stream");
}

void checkPrivateDataTrailers (CheckRunner& checks, const Factory& module)
{
    Vst3Instance bypassed (module.factory, module.audioModule);
    moveParameters (bypassed, { { "size", 0.2 } }, true);
    const auto saved = bypassed.saveState();
    const SplitState split (saved);
    const auto privateSize = static_cast<std::uint64_t> (split.privateData.size());
    const auto allBefore = static_cast<std::uint64_t> (split.processorBlock.size()) + privateSize;

    checks.check (privateSize > 0, "the saved state carries private data");
    checks.check (split.withTrailer (privateSize) == saved, "the saved state splits into block and trailer");

    struct Case
    {
        const char* what;
        std::vector<char> state;
        bool restores;
    };
    const Case cases[] = {
        { "size 0 and no private data", split.withTrailer (split.processorBlock, {}, 0), true },
        { "exact size", split.withTrailer (privateSize), true },
        { "size of all bytes before it", split.withTrailer (allBefore), false },
        { "one byte more than the state holds", split.withTrailer (allBefore + 1), false },
        { "size 2^32", split.withTrailer (std::uint64_t (1) << 32), false },
        { "size 2^63", split.withTrailer (std::uint64_t (1) << 63), false },
        { "size 2^64 - 1", split.withTrailer (std::numeric_limits<std::uint64_t>::max()), false },
        { "marker with nothing before it", bytesOf (std::string (8, 'x') + privateDataMarker), false },
    };

    for (const auto& c : cases)
    {
        Vst3Instance target (module.factory, module.audioModule);
        const auto before = target.saveState();
        tresult result = kResultFalse;
        const auto after = restoreResultState (target, c.state, result);

        if (c.restores)
        {
            checks.equal (result, kResultOk, std::string ("trailer with ") + c.what + " is restored");
            checks.check (after != before, std::string ("trailer with ") + c.what + ": the values are restored");
        }
        else
        {
            checks.check (result != kResultOk, std::string ("trailer with ") + c.what + " is refused");
            checks.check (after == before, std::string ("trailer with ") + c.what + " changes nothing, the bypass included");
        }
    }

    // The private data carries the bypass, which a restore brings back.
    Vst3Instance target (module.factory, module.audioModule);
    checks.check (target.restoreState (saved), "a bypassed instance's state is restored");
    checks.equal (target.controller->getParamNormalized (bypassId), 1.0, "the bypass comes back with the state");
}

// Interleaved output of a stream of blocks, or nothing when a block is refused.
std::vector<float> renderInBlocks (Vst3Instance& instance, const StereoSignal& input, std::size_t blockSize,
                                   ParameterChanges* firstChanges = nullptr)
{
    std::vector<float> output;
    for (std::size_t start = 0; start < input.left.size(); start += blockSize)
    {
        const auto from = static_cast<std::ptrdiff_t> (start);
        const auto to = static_cast<std::ptrdiff_t> (std::min (start + blockSize, input.left.size()));
        std::vector<float> left (input.left.begin() + from, input.left.begin() + to);
        std::vector<float> right (input.right.begin() + from, input.right.begin() + to);
        if (! instance.process (left, right, start == 0 ? firstChanges : nullptr))
            return {};
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            output.push_back (left[i]);
            output.push_back (right[i]);
        }
    }
    return output;
}

bool allFiniteAndAudible (const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (const auto sample : samples)
    {
        if (! std::isfinite (sample))
            return false;
        peak = std::max (peak, std::abs (sample));
    }
    return peak > 0.01f;
}

void checkNonFiniteParameterValues (CheckRunner& checks, const Factory& module)
{
    const auto input = testInput (4096);
    const double nonFinite[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity() };

    for (const auto* id : { "dry", "wet", "diffusion", "freeze", "quality" })
    {
        for (const auto value : nonFinite)
        {
            const auto where = std::string (id) + " set to " + std::to_string (value);

            Vst3Instance instance (module.factory, module.audioModule);
            const auto before = instance.saveState();
            instance.startProcessing (48000.0, 512);
            ParameterChanges changes;
            changes.set (hashedParameterId (id), value);
            const auto output = renderInBlocks (instance, input, 512, &changes);
            instance.stopProcessing();

            checks.check (allFiniteAndAudible (output), where + " by the host while processing: the output stays sound");
            checks.check (instance.saveState() == before, where + " by the host while processing: nothing changes");

            auto& controller = *instance.controller;
            const auto position = controller.getParamNormalized (hashedParameterId (id));
            controller.setParamNormalized (hashedParameterId (id), value);
            checks.equal (controller.getParamNormalized (hashedParameterId (id)), position, where + " on the controller: ignored");
            checks.check (instance.saveState() == before, where + " on the controller: nothing changes");
        }

        // Text the controller reads: never a position outside 0..1, and no position
        // at all for "nan" on a continuous parameter (a switch or a list reads any
        // text as one of its entries).
        Vst3Instance instance (module.factory, module.audioModule);
        const auto continuous = std::string (id) != "freeze" && std::string (id) != "quality";
        for (const auto* text : { "nan", "NaN", "inf", "-inf" })
        {
            Vst::String128 wide {};
            for (std::size_t i = 0; text[i] != 0; ++i)
                wide[i] = static_cast<Vst::TChar> (text[i]);
            Vst::ParamValue converted = 0.25;
            const auto result = instance.controller->getParamValueByString (hashedParameterId (id), wide, converted);
            const auto where = std::string ("the text '") + text + "' for " + id;
            checks.check (result != kResultOk || (converted >= 0.0 && converted <= 1.0), where + " is no position outside 0..1");
            if (continuous && (text[0] == 'n' || text[0] == 'N'))
                checks.check (result != kResultOk, where + " is refused");
        }
    }

    // A finite value outside 0..1 is held to the range.
    Vst3Instance instance (module.factory, module.audioModule);
    moveParameters (instance, { { "freeze", 1.0e300 }, { "wet", -5.0 } });
    syncController (instance);
    checks.equal (instance.controller->getParamNormalized (hashedParameterId ("freeze")), 1.0, "freeze set far above 1 is on");
    checks.equal (instance.controller->getParamNormalized (hashedParameterId ("wet")), 0.0, "wet set below 0 is 0");
}

// Processes one block of numSamples straight from the given channel buffers.
tresult processRaw (Vst3Instance& instance, float* left, float* right, int32 numSamples)
{
    StereoProcessData data;
    return instance.processor->process (data.forBlock (left, right, left, right, numSamples));
}

void checkLongBlocks (CheckRunner& checks, const Factory& module)
{
    const auto input = testInput (24576);

    struct Case { int announced, sent; };
    for (const auto& c : { Case { 64, 128 }, Case { 512, 1024 }, Case { 4096, 8192 }, Case { 64, 1000 } })
    {
        const auto where = std::to_string (c.sent) + " samples after announcing " + std::to_string (c.announced);

        Vst3Instance reference (module.factory, module.audioModule);
        reference.startProcessing (48000.0, c.announced);
        const auto expected = renderInBlocks (reference, input, static_cast<std::size_t> (c.announced));

        Vst3Instance longBlocks (module.factory, module.audioModule);
        longBlocks.startProcessing (48000.0, c.announced);
        const auto output = renderInBlocks (longBlocks, input, static_cast<std::size_t> (c.sent));

        checks.check (! output.empty(), "blocks of " + where + " are processed");
        checks.check (output == expected, "blocks of " + where + " sound as blocks of the announced size do");
    }

    // A second setup with a smaller maximum while the instance is active.
    {
        Vst3Instance reference (module.factory, module.audioModule);
        reference.startProcessing (48000.0, 512);
        const auto expected = renderInBlocks (reference, input, 512);

        Vst3Instance shrunk (module.factory, module.audioModule);
        shrunk.startProcessing (48000.0, 512);
        Vst::ProcessSetup smaller { Vst::kRealtime, Vst::kSample32, 64, 48000.0 };
        checks.equal (shrunk.processor->setupProcessing (smaller), kResultOk, "a smaller maximum while active is taken");
        const auto output = renderInBlocks (shrunk, input, 512);
        checks.check (output == expected, "512-sample blocks after lowering the maximum to 64 sound as before");
    }

    // Sample counts no buffer can hold.
    {
        Vst3Instance instance (module.factory, module.audioModule);
        instance.startProcessing (48000.0, 64);
        std::vector<float> left (64, 0.5f), right (64, -0.5f);
        checks.check (processRaw (instance, left.data(), right.data(), -1) != kResultOk, "a negative sample count is refused");
        checks.check (processRaw (instance, left.data(), right.data(), std::numeric_limits<int32>::min()) != kResultOk,
                      "the most negative sample count is refused");
        checks.check (left == std::vector<float> (64, 0.5f) && right == std::vector<float> (64, -0.5f),
                      "a refused block is left as it was");
        checks.equal (processRaw (instance, left.data(), right.data(), 64), kResultOk, "the next sound block processes");

        for (const auto maximum : { 0, -5 })
        {
            Vst::ProcessSetup empty { Vst::kRealtime, Vst::kSample32, maximum, 48000.0 };
            checks.check (instance.processor->setupProcessing (empty) != kResultOk,
                          "a maximum block size of " + std::to_string (maximum) + " is refused");
        }
        checks.equal (processRaw (instance, left.data(), right.data(), 64), kResultOk, "blocks still process after a refused setup");
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::printf ("usage: %s <Velunor.vst3>\n", argv[0]);
        return 2;
    }

    // Line by line, so that what was found before a hang or a crash is not lost.
    std::setvbuf (stdout, nullptr, _IOLBF, 0);

    CheckRunner checks;
    const Vst3Module module (Vst3Module::libraryInBundle (argv[1]));
    checks.check (module.isLoaded(), "module loads: " + module.error());
    auto* factory = module.isLoaded() ? module.createFactory() : nullptr;
    if (factory == nullptr)
        return checks.finish();

    PClassInfo audioModule {};
    factory->getClassInfo (0, &audioModule);
    Factory source { *factory, {} };
    std::memcpy (source.audioModule, audioModule.cid, sizeof (TUID));

    checkStateStreams (checks, source);
    checkRefusedStates (checks, source);
    checkPrivateDataTrailers (checks, source);
    checkNonFiniteParameterValues (checks, source);
    checkLongBlocks (checks, source);

    factory->release();
    return checks.finish();
}

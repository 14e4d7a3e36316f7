// Audio as hostile hosts hand it over: non-finite parameter values, blocks longer
// than announced, counts and arrays no host should pass, and rates and block sizes
// that no memory could be prepared for.

#include "HashedParameterId.h"
#include "HostileChecks.h"
#include "StereoProcessData.h"
#include "TestSignal.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Steinberg;

namespace
{
// A stereo input with reverb-worthy bursts in it.
StereoSignal testInput (std::size_t frames) { return makeTestSignal (frames, 1500); }

// Processes one block of numSamples straight from the given channel buffers.
tresult processRaw (Vst3Instance& instance, float* left, float* right, int32 numSamples)
{
    // The same two pointers are passed twice, so the block is processed in place and its output
    // replaces the input. The sample count goes on as given, negative values included.
    StereoProcessData data;
    return instance.processor->process (data.forBlock (left, right, left, right, numSamples));
}

// The controller learns of changes made on the audio thread from the host's message
// loop, which this host does not run; a component state hands them over directly.
void syncController (Vst3Instance& instance)
{
    // Call this after the block that carried the changes has been processed and before asking the
    // controller for a value.
    MemoryStream state (instance.saveState());
    instance.controller->setComponentState (&state);
}

// One block as a host hands it over, with every count and pointer open to damage.
struct RawBlock
{
    // 256 samples per channel, as many as numSamples announces below. They are not zero, so
    // silence written by the module can be told from a buffer left alone.
    std::vector<float> left = std::vector<float> (256, 0.25f), right = std::vector<float> (256, -0.25f);
    // These pointers, like those the constructor sets, lead into this very object. A copied or
    // moved block would still point at the old one, so each check builds its own and passes it by
    // reference.
    float* channels[2] { left.data(), right.data() };
    Vst::AudioBusBuffers input {}, output {};
    Vst::ProcessData data {};

    // Builds a sound stereo block; a check then damages single fields of it. Input and output
    // share one channel array, so left and right hold the output after processing.
    RawBlock()
    {
        input.numChannels = output.numChannels = 2;
        input.channelBuffers32 = output.channelBuffers32 = channels;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = 256;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &input;
        data.outputs = &output;
    }
};
} // namespace

// Tries each bad value on both roads into the plug-in, as a change sent along with the audio and
// as a call on the controller, and compares the whole saved state, so a change to some other
// parameter would show as well.
void checkNonFiniteParameterValues (CheckRunner& checks, const Factory& module)
{
    // 4096 frames make eight full blocks of 512.
    const auto input = testInput (4096);
    const double nonFinite[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity() };

    for (const auto* id : { "dry", "wet", "diffusion", "freeze", "quality" })
    {
        for (const auto value : nonFinite)
        {
            const auto where = std::string (id) + " set to " + std::to_string (value);

            // A fresh instance for each id and value: a bad value that got through in one case
            // cannot colour the next.
            Vst3Instance instance (module.factory, module.audioModule);
            // Saved before processing starts, so the comparisons below cover the whole run.
            const auto before = instance.saveState();
            instance.startProcessing (48000.0, 512);
            ParameterChanges changes;
            changes.set (hashedParameterId (id), value);
            const auto output = renderInBlocks (instance, input, 512, &changes);
            instance.stopProcessing();

            checks.check (allFiniteAndAudible (output), where + " by the host while processing: the output stays sound");
            checks.check (instance.saveState() == before, where + " by the host while processing: nothing changes");

            auto& controller = *instance.controller;
            // The position is read rather than written here as a number, because the parameters
            // need not share a default. A NaN that had been stored would fail the comparison,
            // since NaN equals nothing.
            const auto position = controller.getParamNormalized (hashedParameterId (id));
            controller.setParamNormalized (hashedParameterId (id), value);
            checks.equal (controller.getParamNormalized (hashedParameterId (id)), position, where + " on the controller: ignored");
            checks.check (instance.saveState() == before, where + " on the controller: nothing changes");
        }

        // Text the controller reads: never a position outside 0..1, and no position
        // at all for "nan" on a continuous parameter (a switch or a list reads any
        // text as one of its entries).
        Vst3Instance instance (module.factory, module.audioModule);
        // True for dry, wet and diffusion, which must refuse "nan" outright.
        const auto continuous = std::string (id) != "freeze" && std::string (id) != "quality";
        for (const auto* text : { "nan", "NaN", "inf", "-inf" })
        {
            // Zero-filled first, so the loop need not copy the terminator: the longest text has
            // four characters and the array holds 128. The texts are plain ASCII, which lets each
            // character be widened by itself.
            Vst::String128 wide {};
            for (std::size_t i = 0; text[i] != 0; ++i)
                wide[i] = static_cast<Vst::TChar> (text[i]);
            // The starting value lies inside the range, so a refused call that leaves it alone
            // raises no false alarm.
            Vst::ParamValue converted = 0.25;
            const auto result = instance.controller->getParamValueByString (hashedParameterId (id), wide, converted);
            const auto where = std::string ("the text '") + text + "' for " + id;
            // Written so that NaN fails as well: both comparisons are false for it, which leaves
            // only a refusal to pass the check.
            checks.check (result != kResultOk || (converted >= 0.0 && converted <= 1.0), where + " is no position outside 0..1");
            // Picks "nan" and "NaN" by their first letter. "inf" and "-inf" may be refused or held
            // to an end of the range, so only the range check applies to them.
            if (continuous && (text[0] == 'n' || text[0] == 'N'))
                checks.check (result != kResultOk, where + " is refused");
        }
    }

    // A finite value outside 0..1 is held to the range.
    Vst3Instance instance (module.factory, module.audioModule);
    // Both values are finite, so they are to be clamped and not ignored as NaN is: 1e300 comes
    // down to 1 and -5 comes up to 0.
    moveParameters (instance, { { "freeze", 1.0e300 }, { "wet", -5.0 } });
    syncController (instance);
    checks.equal (instance.controller->getParamNormalized (hashedParameterId ("freeze")), 1.0, "freeze set far above 1 is on");
    checks.equal (instance.controller->getParamNormalized (hashedParameterId ("wet")), 0.0, "wet set below 0 is 0");
}

// Renders the same input through two instances with the same set-up, one fed as announced and one
// fed longer blocks, and asks for equal samples without any tolerance.
void checkLongBlocks (CheckRunner& checks, const Factory& module)
{
    // 24,576 frames divide evenly by every size used here except 1000, where 24 full blocks leave
    // 576 samples over.
    const auto input = testInput (24576);

    struct Case { int announced, sent; };
    // Three cases send exactly twice the maximum. The last is no multiple of it: 1000 samples are
    // 15 pieces of 64 and a rest of 40.
    for (const auto& c : { Case { 64, 128 }, Case { 512, 1024 }, Case { 4096, 8192 }, Case { 64, 1000 } })
    {
        const auto where = std::to_string (c.sent) + " samples after announcing " + std::to_string (c.announced);

        Vst3Instance reference (module.factory, module.audioModule);
        reference.startProcessing (48000.0, c.announced);
        const auto expected = renderInBlocks (reference, input, static_cast<std::size_t> (c.announced));

        Vst3Instance longBlocks (module.factory, module.audioModule);
        longBlocks.startProcessing (48000.0, c.announced);
        const auto output = renderInBlocks (longBlocks, input, static_cast<std::size_t> (c.sent));

        // Checked apart from the comparison, because two empty results would be equal and pass it.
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
        // Only the maximum differs from the running set-up, 64 in place of 512. The blocks that
        // follow are therefore eight times the new maximum.
        Vst::ProcessSetup smaller { Vst::kRealtime, Vst::kSample32, 64, 48000.0 };
        // Comes without stopProcessing before it, since a change during processing is the point of
        // the check.
        checks.equal (shrunk.processor->setupProcessing (smaller), kResultOk, "a smaller maximum while active is taken");
        const auto output = renderInBlocks (shrunk, input, 512);
        checks.check (output == expected, "512-sample blocks after lowering the maximum to 64 sound as before");
    }

    // Sample counts no buffer can hold.
    {
        Vst3Instance instance (module.factory, module.audioModule);
        instance.startProcessing (48000.0, 64);
        // As long as the announced maximum, with constant values that make any write to a refused
        // block visible.
        std::vector<float> left (64, 0.5f), right (64, -0.5f);
        checks.check (processRaw (instance, left.data(), right.data(), -1) != kResultOk, "a negative sample count is refused");
        // The most negative int32 has no positive counterpart, so negating it overflows. It needs
        // a check of its own beside -1.
        checks.check (processRaw (instance, left.data(), right.data(), std::numeric_limits<int32>::min()) != kResultOk,
                      "the most negative sample count is refused");
        checks.check (left == std::vector<float> (64, 0.5f) && right == std::vector<float> (64, -0.5f),
                      "a refused block is left as it was");
        // A refusal must not take the instance out of processing: the next call succeeds without a
        // new set-up.
        checks.equal (processRaw (instance, left.data(), right.data(), 64), kResultOk, "the next sound block processes");

        for (const auto maximum : { 0, -5 })
        {
            Vst::ProcessSetup empty { Vst::kRealtime, Vst::kSample32, maximum, 48000.0 };
            checks.check (instance.processor->setupProcessing (empty) != kResultOk,
                          "a maximum block size of " + std::to_string (maximum) + " is refused");
        }
        // The set-up for 64 samples made at the start must still be in force after both refusals.
        checks.equal (processRaw (instance, left.data(), right.data(), 64), kResultOk, "blocks still process after a refused setup");
    }
}

// One instance takes all the damaged blocks in turn, so harm done by one of them can surface in a
// later one or in the sound block near the end. The bus arrangements come last, once processing
// has stopped.
void checkProcessArguments (CheckRunner& checks, const Factory& module)
{
    Vst3Instance instance (module.factory, module.audioModule);
    checks.check (instance.startProcessing (48000.0, 256), "processing starts");

    // The channel array itself is valid here and only its entries are null, unlike the cases below
    // that take away the array.
    float* nullChannels[2] { nullptr, nullptr };
    // Declared out here and filled further down, once there is a block whose bus can be copied.
    Vst::AudioBusBuffers twoBuses[2] {};

    struct Case
    {
        const char* what;
        // The lambdas below capture nothing, so they convert to plain function pointers.
        void (*damage) (RawBlock&);
        bool refused; // with kInvalidArgument; otherwise processed, perhaps as silence
    };
    // The refused cases have a negative count, or a null bus array beside a positive count. The
    // others describe a layout without contradiction, if an unusable one, so the module may answer
    // them with silence or with a refusal.
    const Case cases[] = {
        { "null inputs with a count of 1", [] (RawBlock& b) { b.data.inputs = nullptr; }, true },
        { "null outputs with a count of 1", [] (RawBlock& b) { b.data.outputs = nullptr; }, true },
        { "numInputs -1", [] (RawBlock& b) { b.data.numInputs = -1; }, true },
        { "numOutputs -1", [] (RawBlock& b) { b.data.numOutputs = -1; }, true },
        { "numOutputs at its most negative", [] (RawBlock& b) { b.data.numOutputs = std::numeric_limits<int32>::min(); }, true },
        { "an output bus of -3 channels", [] (RawBlock& b) { b.output.numChannels = -3; }, true },
        { "an input bus of -3 channels", [] (RawBlock& b) { b.input.numChannels = -3; }, true },
        { "an output bus of -3 channels and no channel array",
          [] (RawBlock& b) { b.output.numChannels = -3; b.output.channelBuffers32 = nullptr; }, true },
        { "no channel array on the input bus", [] (RawBlock& b) { b.input.channelBuffers32 = nullptr; }, false },
        { "no channel array on the output bus", [] (RawBlock& b) { b.output.channelBuffers32 = nullptr; }, false },
        { "no buses at all but samples", [] (RawBlock& b) { b.data.numInputs = b.data.numOutputs = 0; }, false },
        { "an output bus of one channel", [] (RawBlock& b) { b.output.numChannels = 1; }, false },
        { "an output bus of no channels", [] (RawBlock& b) { b.output.numChannels = 0; }, false },
    };

    for (const auto& c : cases)
    {
        // Built anew for each case, so that damage does not add up.
        RawBlock block;
        c.damage (block);
        // Started just before the call: a bad count taken for a huge one would show as a loop that
        // runs on.
        const Stopwatch stopwatch;
        const auto result = instance.processor->process (block.data);
        checks.check (stopwatch.withinPromptly(), std::string ("a block with ") + c.what + " returns promptly");
        if (c.refused)
            checks.equal (result, kInvalidArgument, std::string ("a block with ") + c.what + " is refused");
        else
            checks.check (result == kResultOk || result == kInvalidArgument, std::string ("a block with ") + c.what + " is answered");
        checks.check (std::all_of (block.left.begin(), block.left.end(), [] (float x) { return std::isfinite (x); }),
                      std::string ("a block with ") + c.what + " leaves no non-finite samples");
    }

    // Null pointers for the channels of an active bus: a block the module cannot
    // read or write, answered without touching them.
    for (const bool onInput : { true, false })
    {
        // The conditional below picks one of the two buses by reference, so the null pointers land
        // in the block itself while the other bus keeps its sound channels.
        RawBlock block;
        (onInput ? block.input : block.output).channelBuffers32 = nullChannels;
        const auto result = instance.processor->process (block.data);
        checks.check (result == kResultOk || result == kInvalidArgument,
                      std::string ("null channel pointers on the ") + (onInput ? "input" : "output") + " are answered");
        checks.check (std::all_of (block.left.begin(), block.left.end(), [] (float x) { return std::isfinite (x); }),
                      std::string ("null channel pointers on the ") + (onInput ? "input" : "output") + " leave no non-finite samples");
    }

    // More buses than the plug-in has, as some hosts pass them: silence, as for any
    // layout the module was not prepared for.
    {
        RawBlock block;
        // Both entries describe the same two channels. They are copied after the block is built,
        // when its bus already points at its samples.
        twoBuses[0] = twoBuses[1] = block.output;
        block.data.outputs = twoBuses;
        block.data.numOutputs = 2;
        checks.equal (instance.processor->process (block.data), kResultOk, "two output buses for a plug-in with one are answered");
        // The block went in with 0.25 in every sample of this channel, so zeros show that silence
        // was really written.
        checks.check (std::all_of (block.left.begin(), block.left.end(), [] (float x) { return x == 0.0f; }),
                      "two output buses for a plug-in with one get silence");
    }

    // After all that, sound blocks still process.
    RawBlock sound;
    // Only kResultOk will do here, while several damaged blocks above could be answered either
    // way.
    checks.equal (instance.processor->process (sound.data), kResultOk, "a sound block processes after the damaged ones");

    // Bus arrangements.
    instance.stopProcessing();
    // The calls below take a pointer and a count, so the address of this single value serves as an
    // array of one.
    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
    Vst::SpeakerArrangement pair[2] = { Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo };
    checks.equal (instance.processor->setBusArrangements (nullptr, 1, &stereo, 1), kInvalidArgument, "null input arrangements with a count are refused");
    checks.equal (instance.processor->setBusArrangements (&stereo, 1, nullptr, 1), kInvalidArgument, "null output arrangements with a count are refused");
    checks.equal (instance.processor->setBusArrangements (&stereo, -1, &stereo, 1), kInvalidArgument, "a negative input bus count is refused");
    checks.equal (instance.processor->setBusArrangements (&stereo, 1, &stereo, -7), kInvalidArgument, "a negative output bus count is refused");
    // The arguments are well formed and merely ask for too much, hence kResultFalse and not the
    // kInvalidArgument of the calls above.
    checks.equal (instance.processor->setBusArrangements (pair, 2, pair, 2), kResultFalse, "more buses than the plug-in has are refused");
    checks.equal (instance.processor->setBusArrangements (&stereo, 1, &stereo, 1), kResultTrue, "stereo in and out is still taken");
}

// Parts rates that mean nothing, which are refused, from rates and block sizes that are merely
// enormous, which must be accepted without memory or time growing along with them.
void checkSetupLimits (CheckRunner& checks, const Factory& module)
{
    // 20,000 frames are more than 16,384 and no multiple of 512: 39 full blocks leave 32 samples.
    const auto input = testInput (20000);

    // Rates that are no positive number are refused, and the earlier set-up stays.
    {
        Vst3Instance instance (module.factory, module.audioModule);
        checks.check (instance.startProcessing (48000.0, 512), "processing starts at 48 kHz");
        instance.stopProcessing();
        // NaN compares false with everything, so a plain test for "not above zero" would let it
        // through. Infinity is above zero and needs a test of its own too.
        for (const auto rate : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.0, -48000.0 })
        {
            Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, 512, rate };
            checks.equal (instance.processor->setupProcessing (setup), kInvalidArgument,
                          "a sample rate of " + std::to_string (rate) + " is refused");
        }
        checks.equal (instance.processor->getTailSamples(), Steinberg::uint32 (384000),
                      "the tail is still that of 48 kHz: 8 s, 384,000 samples");
    }

    // Rates and block sizes no memory could be prepared for: taken, within bounds.
    struct Case { const char* what; double rate; int32 maxBlock; };
    // A buffer of 2^30 float samples for two channels would take 8 GiB, so memory cannot simply
    // follow the announced size.
    const Case cases[] = {
        { "a maximum block of 2^30", 48000.0, 1 << 30 },
        { "the largest maximum block", 48000.0, std::numeric_limits<int32>::max() },
        { "a sample rate of 1e9", 1.0e9, 512 },
        { "a sample rate of 4e9", 4.0e9, 512 },
        { "a sample rate of 1e300 and a maximum block of 2^30", 1.0e300, 1 << 30 },
    };

    for (const auto& c : cases)
    {
        // Read before the instance exists, so that what its construction takes counts towards the
        // bound as well.
        const auto memoryBefore = peakMemoryBytes();
        Vst3Instance instance (module.factory, module.audioModule);
        const Stopwatch stopwatch;
        const bool started = instance.startProcessing (c.rate, c.maxBlock);
        // Copies, because processing writes its output into these vectors and the input is needed
        // again for the next case.
        std::vector<float> left (input.left.begin(), input.left.end()), right (input.right.begin(), input.right.end());
        // Processing is tried only after a successful start; a failed start then counts as a
        // failed block.
        const bool processed = started && instance.process (left, right);
        checks.check (stopwatch.withinPromptly(), std::string (c.what) + ": set up and processed promptly");
        checks.check (processed, std::string (c.what) + ": a 20,000-sample block is processed");
        checks.check (std::all_of (left.begin(), left.end(), [] (float x) { return std::isfinite (x); }),
                      std::string (c.what) + ": the output is finite");
        // The module needs a few megabytes; a few hundred allow for the test's own.
        checks.check (peakMemoryBytes() < memoryBefore + 300 * 1024 * 1024, std::string (c.what) + ": no more than a few megabytes are taken");

        const auto tail = instance.processor->getTailSamples();
        // Worked out in double because the products outgrow 32 bits: 48,000 Hz gives 384,000, but
        // 1e9 Hz gives 8e9, above the limit of 4,294,967,295. Such tails stop one short of
        // kInfiniteTail, which would mean a tail without end. The conversion to uint32 runs only
        // for values that fit, as any other is undefined.
        const auto expected = c.rate * 8.0;
        checks.check (expected >= double (Vst::kInfiniteTail) ? tail == Vst::kInfiniteTail - 1 : tail == Steinberg::uint32 (expected + 0.5),
                      std::string (c.what) + ": the tail in samples saturates");
    }

    // A block longer than 16,384 samples after announcing 2^30 sounds as 512-sample blocks do.
    {
        Vst3Instance reference (module.factory, module.audioModule);
        reference.startProcessing (48000.0, 512);
        const auto expected = renderInBlocks (reference, input, 512);

        Vst3Instance huge (module.factory, module.audioModule);
        huge.startProcessing (48000.0, 1 << 30);
        // The whole input goes in as one block and must match the 512-sample blocks of the
        // reference exactly.
        checks.check (renderInBlocks (huge, input, input.left.size()) == expected,
                      "a 20,000-sample block after announcing 2^30 sounds as 512-sample blocks do");
    }
}

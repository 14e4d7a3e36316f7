// States as hostile hosts and damaged projects hand them to the module: through
// IComponent::setState and the controller's state calls, in streams of every kind.

#include "BinaryValueTree.h"
#include "ChunkedStream.h"
#include "EndlessStream.h"
#include "HashedParameterId.h"
#include "HostileChecks.h"
#include "HostileText.h"
#include "StateLayout.h"

#include <cstdint>
#include <cstring>
#include <limits>

using namespace Steinberg;
namespace state = velunor::state;

namespace
{
// A saved component state split as the framework writes it (StateLayout.h): the
// processor's block and the private data.
struct SplitState
{
    std::vector<char> processorBlock, privateData;

    // Expects a whole saved state. In order it holds the processor's block, eight bytes, the
    // private data, an eight-byte size and the tag; only the first and the private data are kept.
    explicit SplitState (const std::vector<char>& saved)
    {
        const auto textLength = state::readLittleEndian32 (reinterpret_cast<const unsigned char*> (saved.data()) + 4);
        // The text length stands at byte 4, and one closing byte follows the text. A text of 100
        // bytes thus gives a block of the header plus 101.
        const auto blockSize = state::processorStateHeaderBytes + textLength + 1;
        // What follows the private data: the eight bytes of its size and then the tag.
        const auto trailerTail = state::privateDataTag.size() + 8;
        processorBlock.assign (saved.begin(), saved.begin() + static_cast<std::ptrdiff_t> (blockSize));
        privateData.assign (saved.begin() + static_cast<std::ptrdiff_t> (blockSize + 8),
                            saved.end() - static_cast<std::ptrdiff_t> (trailerTail));
    }

    // This state's processor block with other private data, claimed to be `claimedSize` long.
    std::vector<char> withPrivateData (const std::vector<char>& privateBytes, std::uint64_t claimedSize) const
    {
        // Builds a well-formed state first and then overwrites its size field, so the claim is the
        // only thing that can be wrong about the trailer.
        auto trailed = state::componentStateAround (processorBlock, privateBytes);
        const auto sizeAt = trailed.size() - state::privateDataTag.size() - 8;
        // Writes the size with its lowest byte first. A claim of 2^32 becomes four zero bytes, a 1
        // and three more zeros.
        for (std::size_t i = 0; i < 8; ++i)
            trailed[sizeAt + i] = static_cast<char> ((claimedSize >> (8 * i)) & 0xff);
        return trailed;
    }

    std::vector<char> withPrivateData (const std::vector<char>& privateBytes) const
    {
        return state::componentStateAround (processorBlock, privateBytes);
    }

    // Keeps the private data as saved and changes only what the trailer says of its length.
    std::vector<char> withClaimedSize (std::uint64_t claimedSize) const { return withPrivateData (privateData, claimedSize); }

    // The processor's block around other text, with this state's trailer.
    std::vector<char> withText (const std::string& xml) const
    {
        // The block is built anew around the text while the private data stays sound, so a refusal
        // can be put down to the text.
        return state::componentStateAround (state::processorStateAround (xml), privateData);
    }
};
} // namespace

// A stream may hand over fewer bytes than asked for and may report a wrong size or none. Each case
// must still restore the full state, so the loader has to read on to the real end of the stream
// and treat the size as a hint at most.
void checkStateStreams (CheckRunner& checks, const Factory& module)
{
    Vst3Instance source (module.factory, module.audioModule);
    // The last argument turns the bypass on, so the private data has something to bring back
    // besides the parameter values.
    moveParameters (source, { { "time", 0.25 }, { "quality", 1.0 }, { "dry", 0.1 }, { "predelay", 0.4 } }, true);
    const auto saved = source.saveState();
    const auto size = static_cast<int64> (saved.size());

    struct Case
    {
        const char* what;
        std::size_t maxBytesPerRead;
        std::optional<int64> reportedSize;
    };
    // Sizes too small, too large and missing are mixed with short reads. In the case with ten
    // bytes reported, the first read of up to thirteen already goes past the reported end. The
    // terabyte is shifted as int64, since 1 << 40 does not fit an int.
    const Case cases[] = {
        { "one byte per read", 1, size },
        { "seven bytes per read", 7, size },
        { "a hundred bytes per read", 100, size },
        { "half the size reported", saved.size(), size / 2 },
        { "ten bytes reported, thirteen per read", 13, 10 },
        { "one byte reported", 1000, 1 },
        { "a terabyte reported", 1000, int64 (1) << 40 },
        { "no size, five bytes per read", 5, std::nullopt },
    };

    for (const auto& c : cases)
    {
        // A fresh target each time, so equal states can only come from this load and not from an
        // earlier one.
        Vst3Instance target (module.factory, module.audioModule);
        ChunkedStream stream (saved, c.maxBytesPerRead, c.reportedSize);
        checks.equal (target.component->setState (&stream), kResultOk, std::string ("state restored from a stream with ") + c.what);
        checks.check (target.saveState() == saved, std::string ("every value restored from a stream with ") + c.what);
    }
}

// Puts one target through every bad state and compares it with its first saved state after each,
// so even a partial load would be noticed.
void checkRefusedStates (CheckRunner& checks, const Factory& module)
{
    Vst3Instance target (module.factory, module.audioModule);
    moveParameters (target, { { "wet", 0.9 }, { "mod", 0.5 } });
    const auto before = target.saveState();

    Vst3Instance donor (module.factory, module.audioModule);
    // The donor's values differ from the target's, so a donor state taken in spite of its damage
    // would show as a change.
    moveParameters (donor, { { "dry", 0.2 } });
    const SplitState split (donor.saveState());

    // The same trailer around a sound text is restored: the refusals below are the text's doing.
    {
        Vst3Instance control (module.factory, module.audioModule);
        const auto defaults = control.saveState();
        // Starts as a failure, so the success checked below has to come from the call.
        tresult result = kResultFalse;
        const auto after = restoreResultState (
            control, split.withText ("<PARAMETERS><PARAM id=\"dry\" value=\"0.25\"/></PARAMETERS>"), result);
        checks.equal (result, kResultOk, "a sound text with the same trailer is restored");
        checks.check (after != defaults, "a sound text with the same trailer changes the values");
    }

    // Cuts off the eight bytes before the text and the closing byte after it, which leaves the XML
    // alone.
    const auto sound = std::string (split.processorBlock.begin() + 8, split.processorBlock.end() - 1);
    const auto soundWith = [&] (const std::string& what, const std::string& with)
    {
        // Changes the first match in a copy. The text searched for must occur in the saved XML, as
        // replace throws std::out_of_range when find comes back empty-handed. The searches for
        // "/><PARAM" also count on no white space between the elements.
        auto text = sound;
        text.replace (text.find (what), what.size(), with);
        return split.withText (text);
    };

    struct Case { const char* what; std::vector<char> state; };
    // Damage made with soundWith sits in a text that is otherwise good, so nothing else can cause
    // the refusal. States from processorStateAround have no trailer. The byte counts named below
    // include nine bytes around the text: 12 characters make 21 bytes, and 45 make 54.
    const Case cases[] = {
        { "random bytes", bytesOf ("this is not a state of any kind, just text") },
        { "another root", split.withText ("<SETTINGS><PARAM id=\"dry\" value=\"0.25\"/></SETTINGS>") },
        { "NaN value", split.withText ("<PARAMETERS><PARAM id=\"dry\" value=\"nan\"/></PARAMETERS>") },
        { "infinite value", split.withText ("<PARAMETERS><PARAM id=\"wet\" value=\"-inf\"/></PARAMETERS>") },
        { "invalid UTF-8", split.withText ("<PARAMETERS a=\"0\xac\xbf\xbb\xa6\"><PARAM id=\"dry\" value=\"0.25\"/></PARAMETERS>") },
        { "document type", split.withText ("<!DOCTYPE P [<!ENTITY a \"&a;\">]><PARAMETERS><PARAM id=\"dry\" value=\"0.25\"/></PARAMETERS>") },
        // 21 bytes that looped the framework's XML reader for ever, alone and with a trailer.
        { "a processing instruction inside a tag", state::processorStateAround ("<A><B/<?x?>>") },
        { "a processing instruction inside a tag, with a trailer", split.withText ("<A><B/<?x?>>") },
        { "a processing instruction before a '>'", soundWith ("<PARAMETERS>", "<PARAMETERS<?pi x?>>") },
        { "a processing instruction between children", soundWith ("/><PARAM", "/><?pi x?><PARAM") },
        // 54 bytes whose base64 size aborted the host, and a claimed size of 2e9.
        { "a base64 attribute of negative size", state::processorStateAround ("<PARAMETERS><X base64:a=\"-1.A\"/></PARAMETERS>") },
        { "a base64 attribute of 2e9 bytes", split.withText ("<PARAMETERS><X base64:a=\"2000000000.A\"/></PARAMETERS>") },
        { "a comment", soundWith ("/><PARAM", "/><!-- c --><PARAM") },
        { "a CDATA section", soundWith ("/><PARAM", "/><![CDATA[x]]><PARAM") },
        { "unbalanced tags", soundWith ("</PARAMETERS>", "") },
    };

    for (const auto& c : cases)
    {
        // Starts as a success, the opposite of the control above, so a failure has to be reported
        // by the call itself.
        tresult result = kResultOk;
        const Stopwatch stopwatch;
        const auto after = restoreResultState (target, c.state, result);
        checks.check (stopwatch.withinPromptly(), std::string ("setState returns promptly for ") + c.what);
        // Any failure code will do; what counts is that the host is not told the state was loaded.
        checks.check (result != kResultOk, std::string ("setState answers a failure for ") + c.what);
        checks.check (after == before, std::string ("nothing changes for ") + c.what);
    }

    MemoryStream empty;
    checks.check (target.component->setState (&empty) != kResultOk, "setState answers a failure for an empty stream");
    checks.check (target.component->setState (nullptr) != kResultOk, "setState answers a failure for no stream");
}

// Takes one good state apart and puts it together again with a single fault in the trailer. The
// processor's block stays sound in nearly all cases, so a loader that applied it before looking at
// the trailer would be caught by the changed values.
void checkPrivateDataTrailers (CheckRunner& checks, const Factory& module)
{
    Vst3Instance bypassed (module.factory, module.audioModule);
    moveParameters (bypassed, { { "size", 0.2 } }, true);
    const auto saved = bypassed.saveState();
    const SplitState split (saved);
    const auto privateSize = static_cast<std::uint64_t> (split.privateData.size());
    // Counts the processor's block in with the private data. With a block of 500 bytes and 40 of
    // private data it is 540, a claim that reaches back far beyond the start of the private data.
    const auto allBefore = static_cast<std::uint64_t> (split.processorBlock.size()) + privateSize;

    // The cases below build on privateDataFor, so its bytes must first be shown to match those of
    // a real saved state.
    checks.check (split.privateData == state::privateDataFor (true), "the private data is the shape the wrapper writes");
    // Splitting and joining with the true size must give back the same bytes. If it did not, the
    // refusals below could come from the joining.
    checks.check (split.withClaimedSize (privateSize) == saved, "the saved state splits into block and trailer");

    const auto withBypassAs = [&] (char marker)
    {
        auto bytes = state::privateDataFor (true);
        // The bypass marker is the second byte from the end; the last byte stays as it is.
        bytes[bytes.size() - 2] = marker;
        return split.withPrivateData (bytes);
    };
    const auto withExtra = [&] (std::vector<char> bytes, std::size_t at, std::vector<char> extra)
    {
        // Takes the bytes by value, so the caller's stay whole. When they come in shortened and
        // the position is their new length, the extra bytes replace the tail that was cut. The
        // trailer's size is made to match, which leaves the shape as the only fault.
        bytes.insert (bytes.begin() + static_cast<std::ptrdiff_t> (at), extra.begin(), extra.end());
        return split.withPrivateData (bytes);
    };
    const auto unbypassed = state::privateDataFor (false);

    struct Case
    {
        const char* what;
        std::vector<char> state;
        bool restores;
    };
    // Only the first three restore. The huge sizes are chosen for what narrower or signed types
    // make of them: 2^32 cut to 32 bits is 0, 2^63 read as signed is the most negative value, and
    // 2^64 - 1 is -1. The case with nothing before the marker has just eight bytes of size and the
    // tag, with no processor block at all.
    const Case cases[] = {
        { "size 0 and no private data", split.withPrivateData ({}, 0), true },
        { "exact size", split.withClaimedSize (privateSize), true },
        { "the bypass off", split.withPrivateData (unbypassed), true },
        { "size of all bytes before it", split.withClaimedSize (allBefore), false },
        { "one byte more than the state holds", split.withClaimedSize (allBefore + 1), false },
        { "size 2^32", split.withClaimedSize (std::uint64_t (1) << 32), false },
        { "size 2^63", split.withClaimedSize (std::uint64_t (1) << 63), false },
        { "size 2^64 - 1", split.withClaimedSize (std::numeric_limits<std::uint64_t>::max()), false },
        { "marker with nothing before it", bytesOf (std::string (8, 'x') + std::string (state::privateDataTag)), false },
        // Trees of shapes the wrapper never writes, within the largest state and beyond it.
        { "a tree nested 10,000 deep", split.withPrivateData (velunor::hostile::nestedValueTrees (10000)), false },
        { "a tree nested 100,000 deep", split.withPrivateData (velunor::hostile::nestedValueTrees (100000)), false },
        { "15,000 properties", split.withPrivateData (velunor::hostile::valueTreeWithProperties (std::string (state::privateDataTag), 15000)), false },
        { "150,000 properties", split.withPrivateData (velunor::hostile::valueTreeWithProperties (std::string (state::privateDataTag), 150000)), false },
        { "the bypass as another marker", withBypassAs (1), false },
        { "the bypass as an integer", withExtra ({ unbypassed.begin(), unbypassed.end() - 4 }, unbypassed.size() - 4, { 1, 5, 1, 1, 0, 0, 0, 0 }), false },
        { "a second property", withExtra (unbypassed, unbypassed.size() - 1, { 'X', 0, 1, 1, 2 }), false },
        { "a child", withExtra ({ unbypassed.begin(), unbypassed.end() - 1 }, unbypassed.size() - 1, { 1, 1, 'C', 0, 0, 0 }), false },
        { "another type", split.withPrivateData (velunor::hostile::valueTreeWithProperties ("Other", 1)), false },
        { "private data cut short", split.withPrivateData ({ unbypassed.begin(), unbypassed.end() - 1 }), false },
    };

    for (const auto& c : cases)
    {
        // Some cases do restore, so each needs a target that still has its defaults.
        Vst3Instance target (module.factory, module.audioModule);
        const auto before = target.saveState();
        tresult result = kResultFalse;
        const Stopwatch stopwatch;
        const auto after = restoreResultState (target, c.state, result);
        checks.check (stopwatch.withinPromptly(), std::string ("trailer with ") + c.what + " returns promptly");

        if (c.restores)
        {
            checks.equal (result, kResultOk, std::string ("trailer with ") + c.what + " is restored");
            // The state carries a size of 0.2, so a restore shows even in the cases that do not
            // bring the bypass.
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
    // Asks the controller and not the saved bytes, so the parameter the host sees must have
    // followed the private data.
    checks.equal (target.controller->getParamNormalized (bypassId), 1.0, "the bypass comes back with the state");
}

// The loader cannot wait for the end of these streams. It has to give up by itself after a bounded
// number of bytes, whatever size is reported.
void checkEndlessStreams (CheckRunner& checks, const Factory& module)
{
    Vst3Instance target (module.factory, module.audioModule);
    moveParameters (target, { { "tone", 0.9 } });
    const auto before = target.saveState();

    // No state of ours comes near this; reading must stop long before.
    constexpr std::size_t farMoreThanAnyState = 1024 * 1024;

    struct Case { const char* what; std::vector<char> start; std::optional<int64> reportedSize; };
    // The sound state with its own size is refused here although its first bytes could be loaded:
    // more bytes follow than were reported, and they never stop. checkStateStreams has the
    // counterpart, where a size reported too small is accepted because the stream does end.
    const Case cases[] = {
        { "without a size", {}, std::nullopt },
        { "a sound state going on for ever, without a size", before, std::nullopt },
        { "a sound state going on for ever, with its own size", before, static_cast<int64> (before.size()) },
        { "a size of 99 MB", before, 99 * 1024 * 1024 },
        { "a size of a terabyte", before, int64 (1) << 40 },
    };

    for (const auto& c : cases)
    {
        // Made anew for each case, so the count of delivered bytes belongs to this one call.
        EndlessStream stream (c.start, c.reportedSize);
        const Stopwatch stopwatch;
        const auto result = target.component->setState (&stream);
        checks.check (stopwatch.withinPromptly(), std::string ("a stream that never ends, ") + c.what + ", returns promptly");
        checks.check (result != kResultOk, std::string ("a stream that never ends, ") + c.what + ", is refused");
        checks.check (stream.mostDelivered() < farMoreThanAnyState,
                      std::string ("a stream that never ends, ") + c.what + ", is read no further than the largest state");
        checks.check (target.saveState() == before, std::string ("a stream that never ends, ") + c.what + ", changes nothing");
    }

    // A whole stream larger than any state, with its size told.
    auto oversized = before;
    // A sound state padded with spaces to 2,097,152 bytes. This stream does end and can be
    // delivered in one read, so length is what sets it apart from the endless ones.
    oversized.resize (2 * 1024 * 1024, ' ');
    ChunkedStream stream (oversized, oversized.size(), static_cast<int64> (oversized.size()));
    checks.check (target.component->setState (&stream) != kResultOk, "a two-megabyte stream is refused");
    checks.check (target.saveState() == before, "a two-megabyte stream changes nothing");
}

// The controller has two calls that take a state, and the host may pass either of them anything.
// Both are tried on each stream, and neither may alter the processor's state or the controller's
// own values.
void checkControllerStateCalls (CheckRunner& checks, const Factory& module)
{
    Vst3Instance target (module.factory, module.audioModule);
    moveParameters (target, { { "wet", 0.7 }, { "freeze", 1.0 } });
    const auto before = target.saveState();
    MemoryStream current (before);
    // Brings the controller up to the moved values before wet is read, so the later comparisons
    // start from the current position.
    target.controller->setComponentState (&current);
    const auto wetBefore = target.controller->getParamNormalized (hashedParameterId ("wet"));

    // The first state is damaged in its text only; the second adds private data nested 100,000
    // deep to the same text.
    const auto hanging = state::processorStateAround ("<A><B/<?x?>>");
    const auto deep = state::componentStateAround (hanging, velunor::hostile::nestedValueTrees (100000));

    MemoryStream hangingStream (hanging), deepStream (deep), randomStream (bytesOf ("not a state")), emptyStream;
    EndlessStream endlessStream ({}, std::nullopt);
    // Plain pointers, because the streams are of different types and one entry is null. The
    // streams themselves are locals above and outlive the loop.
    const std::pair<const char*, IBStream*> streams[] = {
        { "the hanging state", &hangingStream },
        { "a 100,000-deep private data tree", &deepStream },
        { "random bytes", &randomStream },
        { "a stream that never ends", &endlessStream },
        { "an empty stream", &emptyStream },
        { "no stream", nullptr },
    };

    for (const auto& [what, stream] : streams)
    {
        const Stopwatch stopwatch;
        // Each stream starts from its first byte. The null entry has nothing to rewind and goes to
        // both calls as it is.
        if (stream != nullptr)
            stream->seek (0, IBStream::kIBSeekSet, nullptr);
        target.controller->setComponentState (stream);
        // Rewound again because the first call may have read part of the stream; setState would
        // otherwise begin wherever that call stopped.
        if (stream != nullptr)
            stream->seek (0, IBStream::kIBSeekSet, nullptr);
        target.controller->setState (stream);
        checks.check (stopwatch.withinPromptly(), std::string ("the controller's state calls return promptly for ") + what);
        // Asks the processor's side, which calls on the controller must not reach.
        checks.check (target.saveState() == before, std::string ("the controller's state calls change nothing for ") + what);
        // Compares with the position read before the loop, so a change made by an earlier stream
        // would still show here.
        checks.equal (target.controller->getParamNormalized (hashedParameterId ("wet")), wetBefore,
                      std::string ("the controller keeps its values for ") + what);
    }
}

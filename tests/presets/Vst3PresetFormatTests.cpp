// The .vstpreset layout: what is written is where the SDK's reader looks, and
// reading any bytes at all returns a preset or nothing.

#include "Vst3PresetFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
using Vst3PresetFormat::Bytes;

// Must be 32 hexadecimal digits, because the header keeps the class ID as text in bytes 8 to 39.
const std::string classId = "ABCDEF019182FAEB4F74726C56654C6F";

Bytes bytesOf (const std::string& text) { return { text.begin(), text.end() }; }

// Walks from the last byte to the first, so the byte at the highest address is shifted furthest:
// 1, 0, 0, 0 gives 1. The checked at() throws if the field runs past the end of the bytes.
uint64_t littleEndian (const Bytes& bytes, size_t at, size_t size)
{
    uint64_t value = 0;
    for (size_t i = size; i-- > 0;)
        value = (value << 8) | bytes.at (at + i);
    return value;
}

// Overwrites bytes that must already exist and never grows the vector. Bits of the value above the
// given size are dropped.
void storeLittleEndian (Bytes& bytes, size_t at, uint64_t value, size_t size)
{
    for (size_t i = 0; i < size; ++i, value >>= 8)
        bytes.at (at + i) = static_cast<uint8_t> (value & 0xFF);
}
} // namespace

TEST (Vst3PresetFormat, HeaderStateAndListSitWhereTheSdkLooks)
{
    const auto state = bytesOf ("component state");
    const auto file = Vst3PresetFormat::write ({ classId, state });

    // A 48-byte header, 15 bytes of state, 8 bytes for the list's tag and count, and one 20-byte
    // entry make 91 bytes.
    ASSERT_EQ (file.size(), 48 + state.size() + 8 + 20);
    EXPECT_EQ (std::memcmp (file.data(), "VST3", 4), 0);
    EXPECT_EQ (littleEndian (file, 4, 4), 1u);
    EXPECT_EQ (std::string (file.begin() + 8, file.begin() + 40), classId);
    // The header's last eight bytes hold the list's offset, here 48 + 15 = 63. The checks below
    // start from this offset.
    const auto listOffset = littleEndian (file, 40, 8);
    EXPECT_EQ (listOffset, 48 + state.size());

    EXPECT_EQ (std::memcmp (file.data() + listOffset, "List", 4), 0);
    EXPECT_EQ (littleEndian (file, listOffset + 4, 4), 1u);
    EXPECT_EQ (std::memcmp (file.data() + listOffset + 8, "Comp", 4), 0);
    // An entry is a four-byte tag, then the chunk's offset and its size in eight bytes each, so
    // the three fields sit 8, 12 and 20 bytes into the list.
    EXPECT_EQ (littleEndian (file, listOffset + 12, 8), 48u);
    EXPECT_EQ (littleEndian (file, listOffset + 20, 8), state.size());
    EXPECT_EQ (Bytes (file.begin() + 48, file.begin() + 48 + static_cast<long> (state.size())), state);
}

TEST (Vst3PresetFormat, ReadsBackWhatItWrites)
{
    // An empty state is still a state: it must come back as present with no bytes, not as a
    // refusal.
    for (const auto& state : { Bytes {}, bytesOf ("x"), Bytes (100000, 0xAB) })
    {
        const auto contents = Vst3PresetFormat::read (Vst3PresetFormat::write ({ classId, state }));
        ASSERT_TRUE (contents.has_value());
        EXPECT_EQ (contents->classId, classId);
        EXPECT_EQ (contents->componentState, state);
    }
}

TEST (Vst3PresetFormat, KeepsAControllerStateAndRefusesTwo)
{
    const auto file = Vst3PresetFormat::write ({ classId, bytesOf ("component"), bytesOf ("controller") });
    const auto contents = Vst3PresetFormat::read (file);
    ASSERT_TRUE (contents.has_value());
    EXPECT_EQ (contents->componentState, bytesOf ("component"));
    EXPECT_EQ (contents->controllerState, bytesOf ("controller"));
    // Writing what was read gives the same bytes, which shows that neither state nor their order
    // is lost on the way.
    EXPECT_EQ (Vst3PresetFormat::write (*contents), file);

    // The "Cont" entry listed twice.
    auto twice = file;
    const auto listOffset = littleEndian (file, 40, 8);
    // The copied range comes from file, not from twice, because inserting a vector's own elements
    // into itself through iterators is undefined. The count then goes from 2 to 3 so that the copy
    // belongs to the list.
    twice.insert (twice.end(), file.end() - 20, file.end());
    storeLittleEndian (twice, listOffset + 4, 3, 4);
    EXPECT_FALSE (Vst3PresetFormat::read (twice).has_value());
}

TEST (Vst3PresetFormat, ReadsChunksInAnyOrderAndSkipsOthers)
{
    // Header, an "Info" chunk, the state, then the list naming "Info" first.
    Bytes file = bytesOf ("VST3");
    file.insert (file.end(), { 1, 0, 0, 0 });
    file.insert (file.end(), classId.begin(), classId.end());
    // Adds eight zero bytes to the 40 written so far, holding the place of the list offset, which
    // is known only once both chunks are in.
    file.resize (48);
    const auto info = bytesOf ("<MetaInfo/>");
    const auto state = bytesOf ("state");
    file.insert (file.end(), info.begin(), info.end());
    file.insert (file.end(), state.begin(), state.end());
    const auto listOffset = file.size();
    storeLittleEndian (file, 40, listOffset, 8);
    const auto list = bytesOf ("List");
    file.insert (file.end(), list.begin(), list.end());
    file.insert (file.end(), { 2, 0, 0, 0 });
    using Entry = std::tuple<const char*, uint64_t, uint64_t>;
    // "Info" covers bytes 48 to 58 and the state follows at 59, so a reader that assumes the state
    // starts at 48 fails here.
    for (const auto& [id, offset, size] : { Entry { "Info", 48, info.size() }, Entry { "Comp", 48 + info.size(), state.size() } })
    {
        file.insert (file.end(), id, id + 4);
        // Makes room for the two numbers first, since storeLittleEndian needs existing bytes. They
        // are then addressed from the end of the file.
        file.resize (file.size() + 16);
        storeLittleEndian (file, file.size() - 16, offset, 8);
        storeLittleEndian (file, file.size() - 8, size, 8);
    }

    const auto contents = Vst3PresetFormat::read (file);
    ASSERT_TRUE (contents.has_value());
    EXPECT_EQ (contents->componentState, state);
}

TEST (Vst3PresetFormat, RefusesWhatIsNotAPresetWithOneComponentState)
{
    const auto good = Vst3PresetFormat::write ({ classId, bytesOf ("state") });
    // With five bytes of state the list starts at 53 and the file is 81 bytes long. The numbers in
    // the cases below are chosen around these two.
    const auto listOffset = littleEndian (good, 40, 8);

    struct Case
    {
        const char* why;
        Bytes file;
    };
    std::vector<Case> cases;
    // Each case edits a fresh copy of the good file, so edits do not add up and a refusal has a
    // single cause.
    const auto changed = [&] (const char* why, auto&& edit)
    {
        auto file = good;
        edit (file);
        cases.push_back ({ why, file });
    };

    cases.push_back ({ "nothing", {} });
    // The offset in this header still says 53, which is past its 48 bytes.
    cases.push_back ({ "the header alone", Bytes (good.begin(), good.begin() + 48) });
    changed ("another tag", [] (Bytes& f) { f[0] = 'X'; });
    changed ("a class ID that is not hexadecimal", [] (Bytes& f) { f[20] = 'G'; });
    changed ("a list before the header's end", [] (Bytes& f) { storeLittleEndian (f, 40, 20, 8); });
    changed ("a list past the end", [&] (Bytes& f) { storeLittleEndian (f, 40, f.size(), 8); });
    changed ("a huge list offset", [] (Bytes& f) { storeLittleEndian (f, 40, 0x7FFFFFFFFFFFFFFFull, 8); });
    // All bits set is -1 to a reader that takes the offset as signed, which would pass a check
    // against the file's end alone.
    changed ("a negative list offset", [] (Bytes& f) { storeLittleEndian (f, 40, ~0ull, 8); });
    changed ("no list tag", [&] (Bytes& f) { f[listOffset] = 'l'; });
    changed ("no entries", [&] (Bytes& f) { storeLittleEndian (f, listOffset + 4, 0, 4); });
    // Two entries need 40 bytes after the count, and 20 are there.
    changed ("more entries than the file holds", [&] (Bytes& f) { storeLittleEndian (f, listOffset + 4, 2, 4); });
    // Multiplying this count by the 20-byte entry size in 32 bits would wrap, so the check has to
    // be made in a wider type or by division.
    changed ("a count beyond any list", [&] (Bytes& f) { storeLittleEndian (f, listOffset + 4, 0xFFFFFFFF, 4); });
    changed ("a chunk inside the header", [&] (Bytes& f) { storeLittleEndian (f, listOffset + 12, 4, 8); });
    // The state starts at 48, so a size of 6 ends at 54, one byte into the list at 53.
    changed ("a chunk running into the list", [&] (Bytes& f) { storeLittleEndian (f, listOffset + 20, 6, 8); });
    changed ("a negative chunk size", [&] (Bytes& f) { storeLittleEndian (f, listOffset + 20, ~0ull, 8); });
    // Positive even as a signed number, but adding the chunk's offset of 48 goes past the largest
    // signed 64-bit value. A check on the sum would overflow before it could refuse.
    changed ("a chunk size that wraps", [&] (Bytes& f) { storeLittleEndian (f, listOffset + 20, 0x7FFFFFFFFFFFFFF0ull, 8); });
    // Renames the single entry, leaving a well-formed list that holds a controller state and no
    // component state.
    changed ("no component state", [&] (Bytes& f) { std::memcpy (f.data() + listOffset + 8, "Cont", 4); });
    changed ("a cut-off list", [] (Bytes& f) { f.resize (f.size() - 1); });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_FALSE (Vst3PresetFormat::read (c.file).has_value());
    }
}

TEST (Vst3PresetFormat, AnyBytesAreReadOrRefusedWithinTheFile)
{
    const auto good = Vst3PresetFormat::write ({ classId, Bytes (300, 7) });
    // The fixed seed gives the same edits on each run, so a failing round can be repeated.
    std::mt19937 random (5);
    for (int round = 0; round < 20000; ++round)
    {
        auto file = good;
        const auto edits = 1 + random() % 6;
        for (unsigned edit = 0; edit < edits; ++edit)
        {
            const auto at = random() % file.size();
            // About one edit in four cuts the file. Keeping at + 1 bytes leaves at least one, so
            // the remainder by file.size() in the next edit never divides by zero.
            if (random() % 4 == 0)
                file.resize (at + 1);
            else
                file[at] = static_cast<uint8_t> (random());
        }

        // An edit may touch only the state's bytes and leave a valid preset, so acceptance is no
        // failure. The checks are limited to what must hold for any accepted file.
        if (const auto contents = Vst3PresetFormat::read (file))
        {
            EXPECT_LE (contents->componentState.size(), file.size());
            EXPECT_EQ (contents->classId.size(), 32u);
        }
    }
}

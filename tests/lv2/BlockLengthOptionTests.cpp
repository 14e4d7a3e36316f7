// The LV2 module instantiated as hosts instantiate it, with the block length options
// (bufsz:maxBlockLength, bufsz:nominalBlockLength) in the types and widths hosts use:
// Audacity 3.2 passes an 8-byte integer typed atom:Int, most hosts a 4-byte atom:Int,
// some an atom:Long. Every integer width is a block length; a length no block can
// have is refused, as a missing one is.

#include "Lv2HostParts.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace lv2host;

constexpr double sampleRate = 48000.0;
// No longer than the smallest length accepted below (512), so the block that is run stays within
// the maximum the module was told.
constexpr uint32_t blockToRun = 256;

// One option's value as a host lays it out: its type URI and its bytes.
struct OptionValue
{
    // The type is a borrowed pointer, meant for the URI literals of the LV2 headers, while the
    // bytes are owned by the value.
    const char* type;
    std::vector<uint8_t> bytes;

    // Copies the value's memory as it stands, so the width comes from T alone and the type URI is
    // chosen freely beside it. int64_t (512) under atom:Int gives eight bytes labelled as an Int,
    // which is how the Audacity case is made. T must be trivially copyable.
    template <typename T>
    static OptionValue of (const char* type, T value)
    {
        std::vector<uint8_t> bytes (sizeof (T));
        std::memcpy (bytes.data(), &value, sizeof (T));
        return { type, bytes };
    }
};

struct BlockLengthCase
{
    const char* what;
    OptionValue maxBlockLength;
    bool withNominal; // a nominalBlockLength of the same value beside it
    bool instantiates;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of a
// dump of its bytes.
void PrintTo (const BlockLengthCase& c, std::ostream* out) { *out << c.what; }

// Loads the one bundle into a Lilv world and instantiates the plug-in from it. The world owns the
// plug-in's description, so the pointer is good only as long as this object lives, and copying is
// ruled out because two copies would free the same world.
class Lv2Module
{
public:
    Lv2Module() : world (lilv_world_new())
    {
        // Lilv expects a bundle's URI to end in a slash. It is joined on at compile time, so the
        // macro has to be a string literal.
        Node bundle (lilv_new_file_uri (world, nullptr, VELUNOR_LV2_BUNDLE_PATH "/"));
        lilv_world_load_bundle (world, bundle.get());
        Node uri (lilv_new_uri (world, "urn:ostrelle:velunor"));
        // Null when the bundle holds no such plug-in; the tests check this before they
        // instantiate.
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri.get());
    }

    ~Lv2Module() { lilv_world_free (world); }

    Lv2Module (const Lv2Module&) = delete;
    Lv2Module& operator= (const Lv2Module&) = delete;

    // Instantiates the plug-in with the given options; when it does, runs one block
    // and says whether the audio that comes out is finite.
    bool instantiate (const std::vector<std::pair<const char*, OptionValue>>& blockOptions, bool& ranCleanly)
    {
        std::vector<LV2_Options_Option> options;
        // The options store pointers to the bytes, so the loop has to bind by reference: with a
        // copy, the pointers would dangle after each turn.
        for (const auto& [key, value] : blockOptions)
            options.push_back ({ LV2_OPTIONS_INSTANCE, 0, urids.map (key), static_cast<uint32_t> (value.bytes.size()),
                                 urids.map (value.type), value.bytes.data() });
        // A zeroed entry ends the array, as the LV2 options extension asks; without it the module
        // would read past the end.
        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });

        LV2_Feature mapFeature { LV2_URID__map, &urids.mapFeature };
        LV2_Feature unmapFeature { LV2_URID__unmap, &urids.unmapFeature };
        LV2_Feature optionsFeature { LV2_OPTIONS__options, options.data() };
        // Offered in each case, so a refusal comes from the options and not from a missing
        // feature.
        LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

        auto* instance = lilv_plugin_instantiate (plugin, sampleRate, features);
        // Set before the early return, so the caller reads false after a refusal too.
        ranCleanly = false;
        if (instance == nullptr)
            return false;

        PortBuffers ports;
        ports.connect (world, plugin, instance, blockToRun);
        // A sine at half of full scale; 0.01 radians a sample is about 76 Hz at 48000 Hz.
        for (auto& channel : ports.audio)
            for (size_t i = 0; i < channel.size(); ++i)
                channel[i] = 0.5f * std::sin (0.01f * static_cast<float> (i));
        // An input sequence with no events: its size covers just the sequence body.
        ports.input.sequence()->atom = { sizeof (LV2_Atom_Sequence_Body), urids.map (LV2_ATOM__Sequence) };
        ports.input.sequence()->body = { 0, 0 };
        // For an output port the host states the room there is, not counting the atom header, and
        // types it as a chunk; the module replaces this with the sequence it writes.
        ports.output.sequence()->atom = { static_cast<uint32_t> (atomBufferBytes - sizeof (LV2_Atom)),
                                          urids.map (LV2_ATOM__Chunk) };

        // The order LV2 prescribes. The instance is freed here, before the world can go; the
        // samples checked afterwards lie in the host's own buffers.
        lilv_instance_activate (instance);
        lilv_instance_run (instance, blockToRun);
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);

        // One NaN or infinity in a channel turns the result false, and it stays false.
        ranCleanly = true;
        for (const auto& channel : ports.audio)
            for (const auto sample : channel)
                ranCleanly = ranCleanly && std::isfinite (sample);
        return true;
    }

    const LilvPlugin* plugin = nullptr;

private:
    LilvWorld* world;
    // One map serves the option keys, the types and the atoms in the port buffers, so the module
    // sees the same number for the same URI throughout.
    UridMap urids;
};

class BlockLengthOptions : public testing::TestWithParam<BlockLengthCase>
{
};

TEST_P (BlockLengthOptions, InstantiateExactlyWhenTheLengthIsUsable)
{
    Lv2Module module;
    ASSERT_NE (module.plugin, nullptr) << "no urn:ostrelle:velunor in " << VELUNOR_LV2_BUNDLE_PATH;

    const auto& c = GetParam();
    // The nominal length, where present, repeats the same value and type, so the two options never
    // contradict each other.
    std::vector<std::pair<const char*, OptionValue>> options { { LV2_BUF_SIZE__maxBlockLength, c.maxBlockLength } };
    if (c.withNominal)
        options.push_back ({ LV2_BUF_SIZE__nominalBlockLength, c.maxBlockLength });

    bool ranCleanly = false;
    EXPECT_EQ (module.instantiate (options, ranCleanly), c.instantiates);
    if (c.instantiates)
    {
        EXPECT_TRUE (ranCleanly) << "a block run after instantiating gives audio that is not finite";
    }
}

const auto maxPlain = std::numeric_limits<int32_t>::max();

// GoogleTest allows only letters, digits and underscores in these names and needs them unique, so
// descriptions must still differ once the rest is dropped: "Int of 8 bytes (Audacity 3.2)" becomes
// "Intof8bytesAudacity32". The cast matters because isalnum is undefined for negative char values.
std::string caseName (const testing::TestParamInfo<BlockLengthCase>& info)
{
    std::string name;
    for (const char* c = info.param.what; *c != 0; ++c)
        if (std::isalnum (static_cast<unsigned char> (*c)))
            name += *c;
    return name;
}

// Type and width are crossed on purpose: Int and Long both come in four and eight bytes. The last
// case is the upper bound itself, 2097152.
INSTANTIATE_TEST_SUITE_P (
    HostWidths, BlockLengthOptions,
    testing::Values (
        BlockLengthCase { "Int of 4 bytes", OptionValue::of (LV2_ATOM__Int, int32_t (512)), true, true },
        BlockLengthCase { "Int of 8 bytes (Audacity 3.2)", OptionValue::of (LV2_ATOM__Int, int64_t (512)), true, true },
        BlockLengthCase { "Long of 8 bytes", OptionValue::of (LV2_ATOM__Long, int64_t (4096)), true, true },
        BlockLengthCase { "Long of 4 bytes", OptionValue::of (LV2_ATOM__Long, int32_t (1024)), true, true },
        BlockLengthCase { "Int of 4 bytes, no nominal length", OptionValue::of (LV2_ATOM__Int, int32_t (512)), false, true },
        BlockLengthCase { "Float", OptionValue::of (LV2_ATOM__Float, 512.0f), false, true },
        BlockLengthCase { "Double", OptionValue::of (LV2_ATOM__Double, 512.0), false, true },
        BlockLengthCase { "the longest block, 2^21", OptionValue::of (LV2_ATOM__Long, int64_t (1) << 21), false, true }),
    caseName);

// The bound is tested from its other side with 2097153, and 2147483647 + 513 no longer fits a
// 32-bit int. The 2-byte Int holds 512, a length accepted elsewhere, so it is the width that is
// refused.
INSTANTIATE_TEST_SUITE_P (
    UnusableLengths, BlockLengthOptions,
    testing::Values (
        BlockLengthCase { "zero", OptionValue::of (LV2_ATOM__Int, int32_t (0)), true, false },
        BlockLengthCase { "negative", OptionValue::of (LV2_ATOM__Int, int32_t (-512)), true, false },
        BlockLengthCase { "negative, 8 bytes", OptionValue::of (LV2_ATOM__Long, int64_t (-1)), true, false },
        BlockLengthCase { "past 2^21", OptionValue::of (LV2_ATOM__Long, (int64_t (1) << 21) + 1), false, false },
        BlockLengthCase { "past the range of int", OptionValue::of (LV2_ATOM__Long, int64_t (maxPlain) + 513), false, false },
        BlockLengthCase { "a Float that is NaN", OptionValue::of (LV2_ATOM__Float, std::nanf ("")), false, false },
        BlockLengthCase { "a huge Double", OptionValue::of (LV2_ATOM__Double, 1.0e300), false, false },
        BlockLengthCase { "an Int of 2 bytes", OptionValue::of (LV2_ATOM__Int, int16_t (512)), false, false }),
    caseName);

// The same 512 as a 4-byte Int is accepted as a maximum above; given just as the nominal length,
// it must not stand in for the missing maximum.
TEST (BlockLengthOptions, NominalLengthAloneIsNoMaximum)
{
    Lv2Module module;
    ASSERT_NE (module.plugin, nullptr);
    bool ranCleanly = false;
    EXPECT_FALSE (module.instantiate ({ { LV2_BUF_SIZE__nominalBlockLength, OptionValue::of (LV2_ATOM__Int, int32_t (512)) } },
                                      ranCleanly));
}
} // namespace

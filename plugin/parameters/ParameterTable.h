#pragma once

#include <array>
#include <cstddef>

// The twelve host parameters, in host order: the one place that says what each
// is called, what it ranges over and where it starts. The parameter layout,
// block processing, the editor, the tools and the tests all read this table.
// Identifiers and ranges are also the format of the saved state, so they must
// never change. Plain C++: the engine's tests and the tools read it without
// the framework.
namespace velunor
{
// Host order; also the index of each parameter in the table and in a snapshot.
enum class Parameter : std::size_t
{
    dry,
    wet,
    size,
    time,
    predelay,
    tone,
    diffusion,
    lowcut,
    pregain,
    freeze,
    mod,
    quality
};

inline constexpr std::size_t parameterCount = 12;

enum class ParameterKind
{
    continuous, // a float range with a step and a skew
    toggle,     // off or on, plain values 0 and 1
    choice      // a list of named items, plain values 0 .. items - 1
};

struct ParameterInfo
{
    Parameter parameter;
    const char* id;     // string identifier: the host's key and the saved state's
    const char* name;   // display name hosts show
    ParameterKind kind;
    float minimum;      // plain value at the bottom of the range
    float maximum;      // plain value at the top of the range
    float step;         // grid the plain value snaps to, counted from the minimum
    float skew;         // >1 spends more of the travel near the top, <1 near the bottom
    float defaultValue; // plain value of a new instance
    const char* unit;   // label hosts show beside the value; empty for none
};

// Every parameter carries this version in its framework identity.
inline constexpr int parameterVersion = 1;

// The items of "quality", the sound's character, in choice order.
inline constexpr std::array<const char*, 4> characterNames { "Clean 48k", "Cold Digital", "Sunny Tape",
                                                             "Scorched Cassette" };

inline constexpr std::array<ParameterInfo, parameterCount> parameterTable { {
    // clang-format off
    { Parameter::dry,       "dry",       "Dry",         ParameterKind::continuous, 0.0f,  1.5f,    0.001f, 1.0f,  1.0f,  "" },
    { Parameter::wet,       "wet",       "Wet",         ParameterKind::continuous, 0.0f,  1.5f,    0.001f, 1.0f,  0.35f, "" },
    { Parameter::size,      "size",      "Size / Time", ParameterKind::continuous, 0.0f,  1.0f,    0.001f, 1.0f,  0.75f, "" },
    { Parameter::time,      "time",      "Decay",       ParameterKind::continuous, 0.0f,  0.999f,  0.001f, 1.0f,  0.75f, "" },
    { Parameter::predelay,  "predelay",  "Predelay",    ParameterKind::continuous, 0.0f,  250.0f,  0.1f,   2.0f,  0.0f,  "ms" },
    { Parameter::tone,      "tone",      "Tone",        ParameterKind::continuous, 0.0f,  1.0f,    0.001f, 1.0f,  0.45f, "" },
    { Parameter::diffusion, "diffusion", "Diffusion",   ParameterKind::continuous, 0.0f,  1.0f,    0.001f, 1.0f,  0.7f,  "" },
    { Parameter::lowcut,    "lowcut",    "Lowcut",      ParameterKind::continuous, 20.0f, 1000.0f, 0.1f,   0.35f, 80.0f, "Hz" },
    { Parameter::pregain,   "pregain",   "Pregain",     ParameterKind::continuous, 0.0f,  4.0f,    0.001f, 1.0f,  0.2f,  "" },
    { Parameter::freeze,    "freeze",    "Freeze",      ParameterKind::toggle,     0.0f,  1.0f,    1.0f,   1.0f,  0.0f,  "" },
    { Parameter::mod,       "mod",       "Mod",         ParameterKind::continuous, 0.0f,  1.0f,    0.001f, 1.0f,  0.0f,  "" },
    { Parameter::quality,   "quality",   "Quality",     ParameterKind::choice,     0.0f,  3.0f,    1.0f,   1.0f,  1.0f,  "" },
    // clang-format on
} };

constexpr std::size_t indexOf (Parameter parameter) { return static_cast<std::size_t> (parameter); }

constexpr const ParameterInfo& infoOf (Parameter parameter) { return parameterTable[indexOf (parameter)]; }

// The string identifier of a parameter, as hosts, the saved state and the editor's attachments know it.
constexpr const char* idOf (Parameter parameter) { return infoOf (parameter).id; }

namespace detail
{
    constexpr bool tableIsInHostOrder()
    {
        for (std::size_t i = 0; i < parameterCount; ++i)
            if (indexOf (parameterTable[i].parameter) != i)
                return false;
        return true;
    }
} // namespace detail

static_assert (detail::tableIsInHostOrder(), "each row must sit at its parameter's host position");
static_assert (static_cast<std::size_t> (infoOf (Parameter::quality).maximum) + 1 == characterNames.size(),
               "quality offers one item per character");
} // namespace velunor

#pragma once

// The string identifiers of the twelve parameters. They are also the keys of the
// saved state, so they must never change.
namespace ParameterIds
{
inline constexpr const char* dry = "dry";
inline constexpr const char* wet = "wet";
inline constexpr const char* size = "size";
inline constexpr const char* time = "time";
inline constexpr const char* predelay = "predelay";
inline constexpr const char* tone = "tone";
inline constexpr const char* diffusion = "diffusion";
inline constexpr const char* lowcut = "lowcut";
inline constexpr const char* pregain = "pregain";
inline constexpr const char* freeze = "freeze";
inline constexpr const char* mod = "mod";
inline constexpr const char* quality = "quality";

// Every parameter carries this version in its ParameterID.
inline constexpr int version = 1;
} // namespace ParameterIds

#pragma once

#include <cstdint>

// The four characters that colour the wet signal, the choices of the "quality" parameter.
// The engine's control keeps the parameter's plain integer; everything inside the engine
// speaks of the character it selects.
namespace velunor
{
    enum class Character
    {
        clean48k,
        coldDigital,
        sunnyTape,
        scorchedCassette
    };

    // The character a quality control selects; block processing clamps it to 0..3, and any
    // other value acts as the nearest end.
    inline constexpr Character characterFor (int32_t quality) noexcept
    {
        if (quality <= 0)
            return Character::clean48k;
        if (quality == 1)
            return Character::coldDigital;
        if (quality == 2)
            return Character::sunnyTape;
        return Character::scorchedCassette;
    }

    // Samples between captures of the character's sample-and-hold; 0 for the characters
    // that pass every sample.
    inline constexpr int holdPeriod (Character character) noexcept
    {
        switch (character)
        {
            case Character::sunnyTape: return 2;
            case Character::scorchedCassette: return 6;
            case Character::clean48k:
            case Character::coldDigital: break;
        }
        return 0;
    }
}

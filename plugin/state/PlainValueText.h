#pragma once

#include <string_view>

// A parameter value as a saved state spells it: a decimal number in the C
// locale, optionally signed and surrounded by white space ("0.75", "-3", "1e-3").
struct PlainValueText
{
    enum class Kind
    {
        number,     // a finite value a single-precision parameter can hold
        notANumber, // empty, or text that is not a number as a whole
        notFinite   // "nan", "inf", or a number beyond single precision
    };

    // Reads the text; never throws and never depends on the locale.
    static PlainValueText read (std::string_view text) noexcept;

    Kind kind = Kind::notANumber;
    // The number, when kind is number; zero otherwise.
    double value = 0.0;
};

#pragma once

#include <string_view>

// True when the bytes are UTF-8 as the standard defines it: every sequence
// complete, in its shortest form, and naming a scalar value (no surrogates,
// nothing above U+10FFFF). Zero bytes are allowed; callers decide where text ends.
bool isWellFormedUtf8 (std::string_view bytes) noexcept;

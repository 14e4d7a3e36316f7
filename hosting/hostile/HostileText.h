#pragma once

// Building blocks for the damaged and hostile inputs that the tests, fuzzer seeds
// and benchmarks hand the module's readers.

#include <cstddef>
#include <string>

// `piece` written `count` times over: large, deep or repetitive text.
inline std::string repeated (const std::string& piece, std::size_t count)
{
    std::string result;
    result.reserve (piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        result += piece;
    return result;
}

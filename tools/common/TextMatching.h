#pragma once

#include <optional>
#include <string>
#include <vector>

// Plain-text helpers for reading what a user typed.

// ASCII case folding is enough: value texts and identifiers are plain words.
bool equalIgnoringCase (const std::string& a, const std::string& b);

std::string trimmed (const std::string& text);

// The texts one after another with `separator` between them.
std::string joined (const std::vector<std::string>& texts, const char* separator);

// The index of `typed` among `choices`, ignoring case and surrounding spaces.
std::optional<size_t> indexOfChoice (const std::vector<std::string>& choices, const std::string& typed);

// `typed` as a number text: a whole decimal number, optionally followed by the
// parameter's unit ("40", "40 ms", "40ms"). Returns the number part, or nothing.
std::optional<std::string> numberText (const std::string& typed, const std::string& unit);

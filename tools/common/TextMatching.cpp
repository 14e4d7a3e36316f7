/*
 * Compares, trims, joins and parses short typed texts. Choices and numbers are trimmed before they
 * are examined, and the comparison that ignores case serves both names and unit suffixes. A number
 * is handed back as text, not as a value, so that the caller can pass it to a parameter's own
 * conversion.
 */
#include "TextMatching.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace
{
// The cast to unsigned char is required: tolower is undefined for negative values other than EOF,
// which a plain char may hold.
char folded (char c) { return static_cast<char> (std::tolower (static_cast<unsigned char> (c))); }
bool isSpace (char c) { return std::isspace (static_cast<unsigned char> (c)) != 0; }
} // namespace

bool equalIgnoringCase (const std::string& a, const std::string& b)
{
    return a.size() == b.size()
           && std::equal (a.begin(), a.end(), b.begin(), [] (char x, char y) { return folded (x) == folded (y); });
}

std::string trimmed (const std::string& text)
{
    const auto first = std::find_if_not (text.begin(), text.end(), isSpace);
    // base() turns the reverse iterator into the position just after the last non-space character.
    // For empty or all-space text, first is the end and last the beginning, so the result is
    // empty.
    const auto last = std::find_if_not (text.rbegin(), text.rend(), isSpace).base();
    return first < last ? std::string (first, last) : std::string();
}

std::string joined (const std::vector<std::string>& texts, const char* separator)
{
    std::string result;
    for (const auto& text : texts)
        result += (result.empty() ? "" : separator) + text;
    return result;
}

std::optional<size_t> indexOfChoice (const std::vector<std::string>& choices, const std::string& typed)
{
    const auto wanted = trimmed (typed);
    for (size_t i = 0; i < choices.size(); ++i)
        if (equalIgnoringCase (trimmed (choices[i]), wanted))
            return i;
    return std::nullopt;
}

std::optional<std::string> numberText (const std::string& typed, const std::string& unit)
{
    auto text = trimmed (typed);
    const auto unitText = trimmed (unit);
    // The text must be longer than the unit, so a bare "ms" is kept and then fails as a number.
    if (! unitText.empty() && text.size() > unitText.size()
        && equalIgnoringCase (text.substr (text.size() - unitText.size()), unitText))
        text = trimmed (text.substr (0, text.size() - unitText.size()));

    // from_chars takes no leading plus sign; a typed one is harmless.
    const auto digits = ! text.empty() && text[0] == '+' ? text.substr (1) : text;
    double value = 0.0;
    const auto* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars (digits.data(), end, value);
    // Stopping short of the end rejects "0.5x", and the finite test rejects "nan" and "inf", which
    // from_chars itself accepts.
    if (digits.empty() || error != std::errc() || stop != end || ! std::isfinite (value))
        return std::nullopt;
    return digits;
}

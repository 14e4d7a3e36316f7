#include "PlainValueText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace
{
constexpr std::string_view whiteSpace = " \t\r\n";

std::string_view trimmed (std::string_view text)
{
    const auto first = text.find_first_not_of (whiteSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr (first, text.find_last_not_of (whiteSpace) - first + 1);
}
} // namespace

PlainValueText PlainValueText::read (std::string_view text) noexcept
{
    auto digits = trimmed (text);

    // from_chars takes no plus sign; the framework's own reader does.
    if (! digits.empty() && digits.front() == '+')
    {
        digits.remove_prefix (1);
        if (! digits.empty() && (digits.front() == '+' || digits.front() == '-'))
            return {};
    }

    if (digits.empty())
        return {};

    double value = 0.0;
    const auto* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars (digits.data(), end, value, std::chars_format::general);

    if (error == std::errc::invalid_argument || stop != end)
        return {};

    // Out of range in either direction: no parameter value is that large or that
    // close to zero, so the text is not one a state of ours could hold.
    if (error == std::errc::result_out_of_range || ! std::isfinite (value)
        || std::abs (value) > static_cast<double> (std::numeric_limits<float>::max()))
        return { Kind::notFinite, 0.0 };

    return { Kind::number, value };
}

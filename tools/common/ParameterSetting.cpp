/*
 * Cuts a typed assignment at its first '=', so that "name = a=b" gives the identifier "name" and
 * the value "a=b".
 */
#include "ParameterSetting.h"

#include "TextMatching.h"

std::optional<ParameterSetting> parseSetting (const std::string& text)
{
    const auto equals = text.find ('=');
    if (equals == std::string::npos)
        return std::nullopt;

    ParameterSetting setting { trimmed (text.substr (0, equals)), trimmed (text.substr (equals + 1)) };
    if (setting.identifier.empty())
        return std::nullopt;
    return setting;
}

#pragma once

#include <optional>
#include <string>

// A parameter assignment as typed on a command line: `--set time=0.9`.
struct ParameterSetting
{
    std::string identifier;
    std::string valueText;
};

// Splits "identifier=value" at its first '=' and trims both sides; nothing when
// the identifier is empty or there is no '='. An empty value is kept: whether
// the parameter can take it is the parameter's question.
std::optional<ParameterSetting> parseSetting (const std::string& text);

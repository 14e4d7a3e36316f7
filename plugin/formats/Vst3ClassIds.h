#pragma once

// The IDs the framework's VST3 client gives the module's classes. For a plug-in that
// stands in for no older one, each ID is four 32-bit words: two the framework fixes
// per class, then the manufacturer and plug-in codes, each read with its first
// character in the most significant byte. Hosts store the audio module's ID in
// projects and preset files, so these must never change.

#include <cstdint>
#include <cstdio>
#include <string>

namespace velunor::vst3
{
constexpr std::uint32_t fourCharCode (const char (&code)[5])
{
    return (std::uint32_t (std::uint8_t (code[0])) << 24) | (std::uint32_t (std::uint8_t (code[1])) << 16)
         | (std::uint32_t (std::uint8_t (code[2])) << 8) | std::uint32_t (std::uint8_t (code[3]));
}

// The plug-in's identity codes, set once in the top-level CMakeLists.txt.
constexpr char manufacturerCodeText[] = VELUNOR_MANUFACTURER_CODE;
constexpr char pluginCodeText[] = VELUNOR_PLUGIN_CODE;
constexpr std::uint32_t manufacturerCode = fourCharCode (VELUNOR_MANUFACTURER_CODE);
constexpr std::uint32_t pluginCode = fourCharCode (VELUNOR_PLUGIN_CODE);

struct ClassIdWords
{
    std::uint32_t word1, word2, word3, word4;
};

constexpr ClassIdWords audioModuleClass { 0xABCDEF01, 0x9182FAEB, manufacturerCode, pluginCode };
constexpr ClassIdWords controllerClass { 0xABCDEF01, 0x1234ABCD, manufacturerCode, pluginCode };
constexpr ClassIdWords compatibilityClass { 0xABCDEF01, 0xC0DEF00D, manufacturerCode, pluginCode };

// The 32 upper-case hexadecimal digits of an ID, words in order, as preset files carry it.
inline std::string classIdText (const ClassIdWords& id)
{
    char text[33] {};
    std::snprintf (text, sizeof (text), "%08X%08X%08X%08X", static_cast<unsigned> (id.word1),
                   static_cast<unsigned> (id.word2), static_cast<unsigned> (id.word3), static_cast<unsigned> (id.word4));
    return text;
}
} // namespace velunor::vst3

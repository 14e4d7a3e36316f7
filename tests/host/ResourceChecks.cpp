// Reads the Windows resources of the built module the way Windows does (resource
// lookup and the version API) and checks its version information and manifest.
//
//   velunor_resource_checks <Velunor.vst3>

#include "CheckRunner.h"
#include "VersionResource.h"
#include "Vst3Module.h"

#include <windows.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace
{
// The resource types and IDs Windows looks up: RT_VERSION with VS_VERSION_INFO, and
// RT_MANIFEST with ISOLATIONAWARE_MANIFEST_RESOURCE_ID, the manifest of a library.
const LPCSTR versionType = MAKEINTRESOURCEA (16);
const LPCSTR manifestType = MAKEINTRESOURCEA (24);
constexpr WORD versionResourceId = 1;
constexpr WORD manifestResourceId = 2;

// One entry of the string table; key and value must both match exactly.
struct ExpectedString
{
    const char* key;
    const char* value;
};

const ExpectedString expectedStrings[] = {
    { "CompanyName", "Ostrelle" },
    { "FileDescription", "Velunor" },
    { "FileVersion", VELUNOR_RELEASE_LINE },
    { "ProductName", "Velunor" },
    { "ProductVersion", VELUNOR_RELEASE_LINE },
};

// One attribute the manifest must carry, on the first tag of the named element.
struct ExpectedAttribute
{
    const char* element;
    const char* attribute;
    const char* value;
};

const ExpectedAttribute expectedManifest[] = {
    { "requestedExecutionLevel", "level", "asInvoker" },
    { "requestedExecutionLevel", "uiAccess", "false" },
    { "assemblyIdentity", "type", "win32" },
    { "assemblyIdentity", "name", "Microsoft.Windows.Common-Controls" },
    { "assemblyIdentity", "version", "6.0.0.0" },
    { "assemblyIdentity", "processorArchitecture", "*" },
    { "assemblyIdentity", "language", "*" },
};

// Finds, loads and locks the resource, and gives an empty vector when one of these steps fails.
// The bytes are copied because the locked pointer is only good while the module stays loaded.
std::vector<std::uint8_t> resourceBytes (HMODULE module, WORD id, LPCSTR type)
{
    auto* info = FindResourceA (module, MAKEINTRESOURCEA (id), type);
    auto* loaded = info != nullptr ? LoadResource (module, info) : nullptr;
    const auto* data = loaded != nullptr ? static_cast<const std::uint8_t*> (LockResource (loaded)) : nullptr;
    if (data == nullptr)
        return {};
    return { data, data + SizeofResource (module, info) };
}

// Called once for each resource of a type; the last argument carries the address of the vector in
// resourceNames. Returning TRUE keeps the enumeration going, so surplus resources are collected
// too.
BOOL CALLBACK collectName (HMODULE, LPCSTR, LPSTR name, LONG_PTR names)
{
    // A numeric ID is stored in the pointer itself and must not be read as a string; ID 2 becomes
    // "#2".
    reinterpret_cast<std::vector<std::string>*> (names)->push_back (
        IS_INTRESOURCE (name) ? "#" + std::to_string (reinterpret_cast<ULONG_PTR> (name)) : std::string (name));
    return TRUE;
}

std::vector<std::string> resourceNames (HMODULE module, LPCSTR type)
{
    std::vector<std::string> names;
    // The callback runs before this call returns, so passing the address of a local is fine. A
    // type without resources leaves the list empty, which fails the caller's comparison.
    EnumResourceNamesA (module, type, collectName, reinterpret_cast<LONG_PTR> (&names));
    return names;
}

void checkVersionInformation (CheckRunner& checks, HMODULE module)
{
    checks.equal (resourceNames (module, versionType), std::vector<std::string> { "#1" },
                  "one version resource, ID 1");

    const auto bytes = resourceBytes (module, versionResourceId, versionType);
    const auto root = parseVersionResource (bytes.data(), bytes.size());
    checks.check (root.has_value() && root->key == "VS_VERSION_INFO", "the version resource is a VS_VERSION_INFO tree");
    // Everything below reads the tree, so there is nothing more to check without one.
    if (! root)
        return;

    const auto fixed = readFixedFileInfo (*root);
    checks.check (fixed.has_value() && fixed->signature == 0xFEEF04BDu, "fixed file information is present");
    if (fixed)
    {
        // The release line as major.minor.0.0: major and minor in the high word.
        constexpr uint32_t releaseLineHigh = (uint32_t { VELUNOR_VERSION_MAJOR } << 16) | VELUNOR_VERSION_MINOR;
        checks.check (fixed->fileVersionHigh == releaseLineHigh && fixed->fileVersionLow == 0,
                      std::string ("fixed file version ") + VELUNOR_RELEASE_LINE + ".0");
        checks.check (fixed->productVersionHigh == 0 && fixed->productVersionLow == 0, "fixed product version 0.0.0.0");
        checks.check (fixed->flagsMask == 0 && fixed->flags == 0, "flags mask and flags are 0");
        checks.check (fixed->os == 0 && fixed->type == 0 && fixed->subtype == 0, "OS, file type and subtype are 0");
    }

    // Each lookup below tolerates a missing parent, so an absent node shows up as failed checks
    // and the rest still run.
    const auto* stringInfo = root->child ("StringFileInfo");
    checks.check (stringInfo != nullptr && stringInfo->children.size() == 1, "one string table");
    const auto* table = stringInfo != nullptr ? stringInfo->child ("040904E4") : nullptr;
    checks.check (table != nullptr, "the string table is 040904E4 (U.S. English, code page 1252)");
    if (table != nullptr)
    {
        // The count together with the lookup of each distinct key below rules out additional
        // entries.
        checks.equal (table->children.size(), std::size (expectedStrings), "the string table has five entries");
        for (const auto& expected : expectedStrings)
        {
            const auto* entry = table->child (expected.key);
            checks.check (entry != nullptr && entry->isText && entry->text() == expected.value,
                          std::string (expected.key) + " is \"" + expected.value + "\"");
        }
    }

    const auto* varInfo = root->child ("VarFileInfo");
    const auto* translation = varInfo != nullptr ? varInfo->child ("Translation") : nullptr;
    // Two little-endian 16-bit words: 09 04 is 0x0409 and E4 04 is 0x04E4. Comparing the whole
    // value means a second translation would fail the check.
    checks.check (translation != nullptr && translation->value == std::vector<std::uint8_t> { 0x09, 0x04, 0xE4, 0x04 },
                  "the one translation is language 0x0409, code page 0x04E4");
}

// What Explorer and installers read: the version API on the file itself.
void checkVersionApi (CheckRunner& checks, const std::string& path)
{
    DWORD ignored = 0;
    // The size is 0 when there is no version information to read. The block is then empty, and the
    // check below fails without asking for the data.
    std::vector<char> block (GetFileVersionInfoSizeA (path.c_str(), &ignored));
    checks.check (! block.empty() && GetFileVersionInfoA (path.c_str(), 0, static_cast<DWORD> (block.size()), block.data()),
                  "the version API reads the module's version information");
    if (block.empty())
        return;

    for (const auto& expected : expectedStrings)
    {
        char* value = nullptr;
        UINT length = 0;
        const auto query = std::string ("\\StringFileInfo\\040904E4\\") + expected.key;
        // On success value points into block, so block must outlive every use of it.
        const auto found = VerQueryValueA (block.data(), query.c_str(), reinterpret_cast<void**> (&value), &length);
        checks.check (found && value != nullptr && std::string (value) == expected.value,
                      "the version API reads " + std::string (expected.key));
    }
}

// Gives the first opening tag of the element with all its attributes, or an empty string when
// there is none. The word boundary keeps a longer name that merely begins with the element's name
// from matching.
std::string elementText (const std::string& xml, const std::string& element)
{
    std::smatch match;
    return std::regex_search (xml, match, std::regex ("<" + element + "\\b[^>]*>")) ? match.str() : std::string();
}

// Gives the text between the double quotes, so level="asInvoker" yields asInvoker. The leading
// whitespace stops a match in the middle of a longer attribute name. A missing attribute yields an
// empty string, which equals none of the expected values.
std::string attributeValue (const std::string& elementTag, const std::string& attribute)
{
    std::smatch match;
    return std::regex_search (elementTag, match, std::regex ("\\s" + attribute + "\\s*=\\s*\"([^\"]*)\"")) ? match.str (1)
                                                                                                          : std::string();
}

void checkManifest (CheckRunner& checks, HMODULE module)
{
    checks.equal (resourceNames (module, manifestType), std::vector<std::string> { "#2" },
                  "one manifest, resource ID 2 (a library's manifest)");

    const auto bytes = resourceBytes (module, manifestResourceId, manifestType);
    const std::string manifest (bytes.begin(), bytes.end());

    // The common-controls identity must be the one the manifest depends on.
    std::smatch dependency;
    // [\s\S] also matches line breaks, which a plain dot would not, and the lazy *? stops at the
    // first closing tag.
    const auto hasDependency = std::regex_search (
        manifest, dependency, std::regex ("<dependency>\\s*<dependentAssembly>([\\s\\S]*?)</dependentAssembly>\\s*</dependency>"));
    checks.check (hasDependency, "the manifest declares a dependent assembly");
    // Without a dependency this stays empty, so each assemblyIdentity row fails on its own.
    const auto dependencyText = hasDependency ? dependency.str (1) : std::string();

    for (const auto& expected : expectedManifest)
    {
        // A manifest may also name its own assembly in an assemblyIdentity, and a search of the
        // whole text could find that one first.
        const auto& scope = std::string (expected.element) == "assemblyIdentity" ? dependencyText : manifest;
        checks.equal (attributeValue (elementText (scope, expected.element), expected.attribute), std::string (expected.value),
                      std::string (expected.element) + " " + expected.attribute + " is \"" + expected.value + "\"");
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::printf ("usage: %s <Velunor.vst3>\n", argv[0]);
        return 2;
    }

    const auto path = Vst3Module::libraryInBundle (argv[1]);
    CheckRunner checks;
    // Opened as a data file, the module is mapped without running any of its code, and its
    // resources can still be read.
    auto* module = LoadLibraryExA (path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    checks.check (module != nullptr, "the module opens as a data file: " + path);
    if (module == nullptr)
        return checks.finish();

    checkVersionInformation (checks, module);
    // This one takes the path instead of the handle, because the version API opens the file
    // itself.
    checkVersionApi (checks, path);
    checkManifest (checks, module);

    // The handle must stay open until the resource checks above are done.
    FreeLibrary (module);
    return checks.finish();
}

/*
 * Turns the bank's JSON text into a list of presets and stops with an exception at the first entry
 * that breaks a rule. readPresetBank parses the text and hands each array item to presetFrom,
 * which checks what can be judged from one entry alone; the comparisons between presets follow in
 * the loop. Names have to be unique in two ways, as file names and as slugs, since both forms end
 * up naming output files.
 */
#include "PresetBank.h"

#include <set>

namespace
{
// Longer names are cut short in every host's browser anyway.
constexpr int longestName = 64;

[[noreturn]] void fail (const juce::String& message)
{
    throw PresetBankError (message.toStdString());
}

juce::String requiredText (const juce::var& object, const char* key, const juce::String& where)
{
    // A missing key yields a void value, which is not a string and so fails like a wrong type. An
    // empty string passes here: that is allowed for a description, while checkName refuses it for
    // a name.
    const auto value = object.getProperty (key, {});
    if (! value.isString())
        fail (where + ": \"" + key + "\" must be a text");
    return value.toString();
}

void checkName (const juce::String& name, const juce::String& where)
{
    if (name.trim() != name || name.isEmpty() || name.length() > longestName)
        fail (where + ": a name must have 1 to " + juce::String (longestName)
              + " characters and no leading or trailing spaces");
    // What Windows forbids in a file name, plus what would make hidden or odd files elsewhere.
    if (name.containsAnyOf ("\\/:*?\"<>|") || name.startsWithChar ('.') || name.endsWithChar ('.'))
        fail (where + ": \"" + name + "\" cannot be a file name on every platform");
    for (const auto c : name)
        if (c < 0x20 || c == 0x7f)
            fail (where + ": the name holds a control character");
}

FactoryPreset presetFrom (const juce::var& entry, int index)
{
    const auto where = "preset " + juce::String (index + 1);
    if (! entry.isObject())
        fail (where + " is not an object");

    FactoryPreset preset;
    preset.name = requiredText (entry, "name", where);
    checkName (preset.name, where);
    preset.description = requiredText (entry, "description", where + " (" + preset.name + ")");

    const auto parameters = entry.getProperty ("parameters", {});
    auto* values = parameters.getDynamicObject();
    if (values == nullptr || parameters.isArray())
        fail (preset.name + ": \"parameters\" must be an object of values by parameter identifier");
    for (const auto& property : values->getProperties())
        preset.values.emplace_back (property.name.toString(), property.value);
    return preset;
}
} // namespace

juce::String presetSlug (const juce::String& name)
{
    // A run of other characters only sets the flag, and the dash is written when the next letter
    // or digit arrives, so the slug has no leading, trailing or doubled dash. Only ASCII counts:
    // "Café 2" gives "caf-2", and a name without any ASCII letter or digit gives an empty slug.
    juce::String slug;
    bool pendingDash = false;
    for (const auto c : name.toLowerCase())
    {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        {
            if (pendingDash && slug.isNotEmpty())
                slug << '-';
            slug << juce::String::charToString (c);
            pendingDash = false;
        }
        else
        {
            pendingDash = true;
        }
    }
    return slug;
}

std::vector<FactoryPreset> readPresetBank (const juce::String& jsonText)
{
    juce::var bank;
    if (const auto parsed = juce::JSON::parse (jsonText, bank); parsed.failed())
        fail ("the bank is not JSON: " + parsed.getErrorMessage());

    // The pointer stays valid after the temporary value is gone, because JUCE shares arrays by
    // reference count and bank still holds this one.
    const auto* list = bank.getProperty ("presets", {}).getArray();
    if (! bank.isObject() || list == nullptr || list->isEmpty())
        fail ("the bank must be an object whose \"presets\" array lists at least one preset");

    std::vector<FactoryPreset> presets;
    std::set<juce::String> fileNames, slugs;
    for (int i = 0; i < list->size(); ++i)
    {
        auto preset = presetFrom (list->getReference (i), i);
        // Windows and macOS file systems ignore letter case.
        if (! fileNames.insert (preset.name.toLowerCase()).second)
            fail ("two presets are named \"" + preset.name + "\"");
        // Names that differ as file names can still share a slug: "Small Room" and "Small-Room"
        // both give "small-room", so one .ttl file would overwrite the other.
        const auto slug = presetSlug (preset.name);
        if (slug.isEmpty() || ! slugs.insert (slug).second)
            fail ("\"" + preset.name + "\" needs a name with letters or digits that no other preset's name reduces to ("
                  + slug + ")");
        presets.push_back (std::move (preset));
    }
    return presets;
}

/*
 * Reads the factory presets from builtInPresetJson, checks every value against a
 * KorvexAudioProcessor's parameters, and turns a preset into parameter settings, a saved processor
 * state or a .vstpreset file. parsePresets is all-or-nothing: the first problem empties the list
 * and records a single message. factoryPresets parses the built-in text once against a fresh
 * processor and keeps the result. findPreset looks a preset up by name or slug, applyPreset sets
 * every ranged parameter, presetState captures the state this produces, and makeVst3PresetFile
 * wraps such a state with the ID from vst3ComponentClassId.
 */
#include "FactoryPresets.h"

#include <cmath>
#include <set>

namespace korvex::presets
{
extern const char* const builtInPresetJson; // presets/factory-presets.json, generated at configure time

namespace
{
// "51", "0.0105", "-20": at most six decimals, no trailing zeros.
juce::String number (double v)
{
    // Formats with six decimals, then trims: 0.0105 becomes "0.010500" and then "0.0105", 20
    // becomes "20", and a tiny negative value becomes "-0.000000", which trims to "-0" and is
    // returned as "0".
    auto text = juce::String (v, 6);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text == "-0" ? juce::String ("0") : text;
}

juce::String describe (const juce::var& value)
{
    return value.isString() ? value.toString().quoted() : juce::JSON::toString (value, true);
}

// An empty string when the value suits the parameter, otherwise why not.
juce::String checkValue (const juce::RangedAudioParameter& parameter, const juce::var& value)
{
    // A choice must be given as one of its names, matched by exact text, not as an index.
    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
    {
        if (value.isString() && choice->choices.contains (value.toString()))
            return {};
        return "wants one of " + choice->choices.joinIntoString (", ") + ", not " + describe (value);
    }

    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
        return value.isBool() ? juce::String() : "wants true or false, not " + describe (value);

    // Rejects strings, bools, NaN and infinities before the range test; the range is inclusive at
    // both ends.
    if (! (value.isInt() || value.isInt64() || value.isDouble()) || ! std::isfinite ((double) value))
        return "wants a number, not " + describe (value);

    const auto& range = parameter.getNormalisableRange();
    const auto v = (double) value;
    if (v < range.start || v > range.end)
        return "is " + number (v) + ", outside " + number (range.start) + " to " + number (range.end);

    // Off the step the parameter would snap, and the preset would not give what it says.
    const auto snapped = (double) range.snapToLegalValue ((float) v);
    // Allows a thousandth of a step for rounding: with step 0.5, a value of 1.25 snaps to a
    // neighbour 0.25 away and is rejected.
    if (std::abs (snapped - v) > range.interval * 1.0e-3)
        return "is " + number (v) + ", not a multiple of its step " + number (range.interval)
               + " (nearest " + number (snapped) + ")";
    return {};
}

juce::String fileSafe (const juce::String& name)
{
    // Used both to catch presets whose file names would clash and to name .vstpreset files.
    return juce::File::createLegalFileName (name);
}

} // namespace

// Keeps lower-cased ASCII letters and digits, and each run of anything else becomes one dash with
// none at either end, so "Deep Sub #2" gives "deep-sub-2" and non-ASCII letters are dropped.
juce::String FactoryPreset::slug() const
{
    juce::String result;
    bool pendingDash = false;
    for (auto c : name.toLowerCase())
    {
        if (juce::CharacterFunctions::isLetterOrDigit (c) && c < 128)
        {
            if (pendingDash && result.isNotEmpty())
                result << '-';
            result << juce::String::charToString (c);
            pendingDash = false;
        }
        else
            pendingDash = true;
    }
    return result;
}

PresetList parsePresets (const juce::String& jsonText, KorvexAudioProcessor& processor)
{
    PresetList result;
    // Returns a copy of result after clearing it, so the caller gets no presets and only the first
    // error.
    const auto fail = [&result] (const juce::String& message)
    {
        result.presets.clear();
        result.error = message;
        return result;
    };

    juce::var root;
    if (const auto parsed = juce::JSON::parse (jsonText, root); parsed.failed())
        return fail ("the preset file is not valid JSON: " + parsed.getErrorMessage());

    const auto* list = root["presets"].getArray();
    if (list == nullptr || list->isEmpty())
        return fail ("the preset file has no \"presets\" list");

    std::set<juce::String> names, slugs, fileNames;
    for (int i = 0; i < list->size(); ++i)
    {
        const auto& entry = list->getReference (i);
        const auto where = "preset " + juce::String (i + 1);

        FactoryPreset preset;
        preset.name = entry["name"].toString().trim();
        preset.notes = entry["notes"].toString().trim();
        if (! entry["name"].isString() || preset.name.isEmpty())
            return fail (where + " has no name");
        if (preset.slug().isEmpty())
            return fail (where + " (" + preset.name.quoted() + ") needs a letter or digit in its name");
        // Catches names that differ only in case, names with the same slug such as "Deep Sub" and
        // "deep-sub", and names that map to the same file name.
        if (! names.insert (preset.name.toLowerCase()).second || ! slugs.insert (preset.slug()).second
            || ! fileNames.insert (fileSafe (preset.name).toLowerCase()).second)
            return fail ("two presets are called " + preset.name.quoted());

        auto* values = entry["values"].getDynamicObject();
        if (values == nullptr)
            return fail (preset.name.quoted() + " has no \"values\" object");

        for (const auto& property : values->getProperties())
        {
            const auto id = property.name.toString();
            auto* parameter = processor.parameterState.getParameter (id);
            if (parameter == nullptr)
                return fail (preset.name.quoted() + ": unknown parameter " + id.quoted());
            if (const auto problem = checkValue (*parameter, property.value); problem.isNotEmpty())
                return fail (preset.name.quoted() + ": " + id + " " + problem);
            // Values are kept as written in the JSON, not normalised; normalisedValue converts
            // them when a preset is applied.
            preset.values.push_back ({ id, property.value });
        }

        result.presets.push_back (std::move (preset));
    }
    return result;
}

const juce::String& builtInPresetText()
{
    static const juce::String text = juce::String::fromUTF8 (builtInPresetJson);
    return text;
}

const PresetList& factoryPresets()
{
    // Parsed on first use and kept; a failed parse is kept too, so callers must check error.
    static const PresetList list = []
    {
        KorvexAudioProcessor reference;
        return parsePresets (builtInPresetText(), reference);
    }();
    return list;
}

const FactoryPreset* findPreset (const PresetList& list, const juce::String& name)
{
    // Matches by name ignoring case, or by slug after only lower-casing the input, so "deep-sub"
    // and "DEEP SUB" both find "Deep Sub".
    const auto wanted = name.trim();
    for (const auto& preset : list.presets)
        if (preset.name.equalsIgnoreCase (wanted) || preset.slug() == wanted.toLowerCase())
            return &preset;
    return nullptr;
}

float normalisedValue (const juce::RangedAudioParameter& parameter, const juce::var& value)
{
    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
        return choice->convertTo0to1 ((float) juce::jmax (0, choice->choices.indexOf (value.toString())));
    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
        return (bool) value ? 1.0f : 0.0f;
    return parameter.convertTo0to1 ((float) (double) value);
}

void applyPreset (juce::AudioProcessor& processor, const FactoryPreset& preset)
{
    for (auto* p : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr)
            continue;

        // Parameters the preset does not name go back to their defaults, so a preset is a full
        // setting and not an overlay.
        auto normalised = parameter->getDefaultValue();
        for (const auto& v : preset.values)
            if (v.id == parameter->getParameterID())
                normalised = normalisedValue (*parameter, v.value);

        // Each change is wrapped in a gesture so a host records it as a user edit.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }
}

juce::MemoryBlock presetState (const FactoryPreset& preset)
{
    // A fresh processor, so the state holds only the preset's values and the defaults.
    KorvexAudioProcessor processor;
    applyPreset (processor, preset);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

juce::String vst3ComponentClassId()
{
    // The JUCE VST3 wrapper's component class: DECLARE_CLASS_IID (0xABCDEF01, 0x9182FAEB,
    // manufacturer code, plug-in code). Outside COM builds the SDK writes the sixteen bytes
    // in order as upper-case hex, each 32-bit word most significant byte first.
    return "ABCDEF01" "9182FAEB" + juce::String::toHexString ((juce::uint32) JucePlugin_ManufacturerCode).paddedLeft ('0', 8).toUpperCase()
           + juce::String::toHexString ((juce::uint32) JucePlugin_PluginCode).paddedLeft ('0', 8).toUpperCase();
}

juce::MemoryBlock makeVst3PresetFile (const juce::MemoryBlock& componentState, const juce::String& classId)
{
    jassert (classId.length() == 32);
    // 48 bytes: the "VST3" tag, a 32-bit version, the 32-character class ID and the 64-bit
    // chunk-list offset.
    constexpr juce::int64 headerSize = 4 + 4 + 32 + 8;

    // Numbers little-endian, as MemoryOutputStream writes them and the SDK reads them on x86.
    juce::MemoryOutputStream out;
    out.write ("VST3", 4);
    out.writeInt (1); // format version
    out.write (classId.toRawUTF8(), 32);
    const auto componentOffset = headerSize;
    const auto componentSize = (juce::int64) componentState.getSize();
    // With 1000 bytes of state, the component chunk spans bytes 48 to 1047 and the list starts at
    // 1048.
    const auto listOffset = componentOffset + componentSize; // the empty controller chunk takes no bytes
    out.writeInt64 (listOffset);

    out.write (componentState.getData(), componentState.getSize());

    out.write ("List", 4);
    // Two entries follow, each a four-character ID, a 64-bit offset and a 64-bit size.
    out.writeInt (2);
    out.write ("Comp", 4);
    out.writeInt64 (componentOffset);
    out.writeInt64 (componentSize);
    out.write ("Cont", 4);
    out.writeInt64 (listOffset);
    out.writeInt64 (0);

    return out.getMemoryBlock();
}

juce::String vst3PresetFileName (const FactoryPreset& preset)
{
    return fileSafe (preset.name) + ".vstpreset";
}
} // namespace korvex::presets

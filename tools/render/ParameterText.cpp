#include "ParameterText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace korvex::render
{
namespace
{
juce::String quoted (const juce::String& s)
{
    return "\"" + s + "\"";
}

// Whole-string number parse: strtod must consume everything (after trimming) and the result
// must be finite, so "18x", "nan", "inf" and "" are all refused.
bool parseWholeNumber (const juce::String& text, double& result)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return false;

    const auto utf8 = trimmed.toStdString();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod (utf8.c_str(), &end);
    if (end == utf8.c_str() || *end != '\0' || errno == ERANGE || ! std::isfinite (value))
        return false;

    result = value;
    return true;
}

bool parseIndex (const juce::String& text, int& result)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789") || trimmed.length() > 6)
        return false;
    result = trimmed.getIntValue();
    return true;
}

juce::String numberText (const juce::RangedAudioParameter& param, float value)
{
    // The parameter's own formatting, so ranges print with the decimals its step implies.
    return param.getText (param.convertTo0to1 (value), 0);
}

juce::String withUnit (const juce::String& text, const juce::String& unit)
{
    return unit.isEmpty() ? text : text + " " + unit;
}

ParsedValue failure (juce::String message)
{
    ParsedValue result;
    result.error = std::move (message);
    return result;
}

ParsedValue success (float normalised)
{
    ParsedValue result;
    result.normalised = normalised;
    return result;
}
} // namespace

juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->getParameterID() == id)
                return ranged;
    return nullptr;
}

juce::String parameterIdList (juce::AudioProcessor& processor)
{
    juce::StringArray ids;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            ids.add (ranged->getParameterID());
    return ids.joinIntoString (", ");
}

ParsedValue parseParameterValue (const juce::RangedAudioParameter& param, const juce::String& rawText)
{
    const auto id = param.getParameterID();
    const auto text = rawText.trim();
    if (text.isEmpty())
        return failure (id + ": no value given");

    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&param))
    {
        const auto& choices = choice->choices;
        for (int i = 0; i < choices.size(); ++i)
            if (choices[i].equalsIgnoreCase (text))
                return success (param.convertTo0to1 ((float) i));

        int index = 0;
        if (parseIndex (text, index) && index < choices.size())
            return success (param.convertTo0to1 ((float) index));

        juce::StringArray listed;
        for (auto& c : choices)
            listed.add (quoted (c));
        return failure (id + ": " + quoted (text) + " is not one of " + listed.joinIntoString (", ")
                        + " (or an index 0 to " + juce::String (choices.size() - 1) + ")");
    }

    if (param.isBoolean())
    {
        const auto lower = text.toLowerCase();
        if (lower == "on" || lower == "true" || lower == "yes" || lower == "1")
            return success (1.0f);
        if (lower == "off" || lower == "false" || lower == "no" || lower == "0")
            return success (0.0f);
        return failure (id + ": " + quoted (text) + " is not a switch value (use on/off, true/false or 1/0)");
    }

    // Continuous parameter: a number, optionally followed by the parameter's own unit.
    const auto& range = param.getNormalisableRange();
    const auto unit = param.getLabel();
    auto numberPart = text;
    if (unit.isNotEmpty() && numberPart.endsWithIgnoreCase (unit))
        numberPart = numberPart.dropLastCharacters (unit.length()).trimEnd();

    double value = 0.0;
    if (! parseWholeNumber (numberPart, value))
        return failure (id + ": " + quoted (text) + " is not a number"
                        + (unit.isNotEmpty() ? " (a plain number, or one followed by " + quoted (unit) + ")" : juce::String()));

    if (value < (double) range.start || value > (double) range.end)
        return failure (id + ": " + numberPart + " is out of range ("
                        + numberText (param, range.start) + " to " + withUnit (numberText (param, range.end), unit) + ")");

    return success (param.convertTo0to1 ((float) value));
}

juce::String setParameterFromText (juce::AudioProcessor& processor, const juce::String& id, const juce::String& text)
{
    auto* param = findParameter (processor, id);
    if (param == nullptr)
        return "unknown parameter " + quoted (id) + "; valid ids: " + parameterIdList (processor);

    const auto parsed = parseParameterValue (*param, text);
    if (! parsed.ok())
        return parsed.error;

    param->setValueNotifyingHost (parsed.normalised);
    return {};
}

juce::String currentValueText (const juce::RangedAudioParameter& param)
{
    const auto text = param.getCurrentValueAsText();
    if (dynamic_cast<const juce::AudioParameterChoice*> (&param) != nullptr || param.isBoolean())
        return text;
    return withUnit (text, param.getLabel());
}

juce::String describeParameters (juce::AudioProcessor& processor)
{
    struct Row
    {
        juce::String id, name, values, fallback;
    };
    std::vector<Row> rows;
    rows.push_back ({ "id", "name", "values", "default" });

    for (auto* p : processor.getParameters())
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (param == nullptr)
            continue;

        Row row { param->getParameterID(), param->getName (64), {}, {} };
        const float defaultPosition = param->getDefaultValue();

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (param))
        {
            juce::StringArray numbered;
            for (int i = 0; i < choice->choices.size(); ++i)
                numbered.add (juce::String (i) + "=" + quoted (choice->choices[i]));
            row.values = numbered.joinIntoString (" ");
            row.fallback = param->getText (defaultPosition, 0);
        }
        else if (param->isBoolean())
        {
            row.values = "on | off";
            row.fallback = defaultPosition >= 0.5f ? "on" : "off";
        }
        else
        {
            const auto& range = param->getNormalisableRange();
            row.values = numberText (*param, range.start) + " to " + withUnit (numberText (*param, range.end), param->getLabel());
            row.fallback = withUnit (param->getText (defaultPosition, 0), param->getLabel());
        }
        rows.push_back (row);
    }

    int widths[3] = { 0, 0, 0 };
    for (auto& r : rows)
    {
        widths[0] = juce::jmax (widths[0], r.id.length());
        widths[1] = juce::jmax (widths[1], r.name.length());
        widths[2] = juce::jmax (widths[2], r.values.length());
    }

    juce::String out;
    for (auto& r : rows)
        out << r.id.paddedRight (' ', widths[0] + 2) << r.name.paddedRight (' ', widths[1] + 2)
            << r.values.paddedRight (' ', widths[2] + 2) << r.fallback << "\n";
    return out;
}
} // namespace korvex::render

/*
 * Converts between command-line text and the processor's parameters, using the params table as the
 * source of each parameter's kind, range, unit, choices and text conversion. setParameterFromText
 * is the entry for input. findParameter locates the processor's parameter by id,
 * parseParameterValue reads the text strictly through the table definition, and the normalised
 * result is set with host notification. currentValueText and describeParameters go the other way:
 * one renders a parameter's current value as text, the other builds a padded table of every
 * parameter in the table.
 */
#include "ParameterText.h"

#include "Processor/ParameterTable.h"

namespace korvex::render
{
namespace
{
juce::String quoted (const juce::String& s)
{
    return "\"" + s + "\"";
}

juce::String withUnit (const juce::String& text, const juce::String& unit)
{
    return unit.isEmpty() ? text : text + " " + unit;
}

// A result counts as ok only when error is empty, so failure must be given a non-empty message.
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

// "input, output, attack, ..." in host order.
juce::String parameterIdList()
{
    // Ids appear in params::all order and are used to list the valid choices after an unknown id.
    juce::StringArray ids;
    for (const auto* p : params::all)
        ids.add (p->id);
    return ids.joinIntoString (", ");
}
} // namespace

juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    // A linear search returns the first ranged parameter whose id compares equal, case included.
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->getParameterID() == id)
                return ranged;
    return nullptr;
}

ParsedValue parseParameterValue (const juce::RangedAudioParameter& param, const juce::String& rawText)
{
    const auto id = param.getParameterID();
    // The parameter must also be in the table; one the processor has but the table lacks is
    // reported as unknown.
    const auto* definition = params::find (id);
    if (definition == nullptr)
        return failure ("unknown parameter " + quoted (id));

    // Surrounding whitespace is dropped first, so text of only spaces counts as no value.
    const auto text = rawText.trim();
    if (text.isEmpty())
        return failure (id + ": no value given");

    const auto value = definition->fromText (text);

    if (definition->kind == params::Kind::choice)
    {
        if (value)
            return success (param.convertTo0to1 (*value));

        juce::StringArray listed;
        // Choices are indexed 0 to maximum inclusive; a maximum of 2 lists three labels.
        for (int i = 0; i <= (int) definition->maximum; ++i)
            listed.add (quoted (definition->choices[i]));
        return failure (id + ": " + quoted (text) + " is not one of " + listed.joinIntoString (", ")
                        + " (or an index 0 to " + juce::String ((int) definition->maximum) + ")");
    }

    if (definition->kind == params::Kind::toggle)
    {
        // A toggle's parsed value is used directly as the normalised position, not passed through
        // convertTo0to1.
        if (value)
            return success (*value);
        return failure (id + ": " + quoted (text) + " is not a switch value (use on/off, true/false or 1/0)");
    }

    const juce::String unit (definition->unit);
    if (! value)
        return failure (id + ": " + quoted (text) + " is not a number"
                        + (unit.isNotEmpty() ? " (a plain number, or one followed by " + quoted (unit) + ")" : juce::String()));

    // The range check is on the plain value before normalising, so nothing out of range is clamped
    // into place.
    if (! definition->contains (*value))
        return failure (id + ": " + text + " is out of range (" + definition->toText (definition->minimum) + " to "
                        + withUnit (definition->toText (definition->maximum), unit) + ")");

    return success (param.convertTo0to1 (*value));
}

juce::String setParameterFromText (juce::AudioProcessor& processor, const juce::String& id, const juce::String& text)
{
    auto* param = findParameter (processor, id);
    if (param == nullptr)
        return "unknown parameter " + quoted (id) + "; valid ids: " + parameterIdList();

    const auto parsed = parseParameterValue (*param, text);
    if (! parsed.ok())
        return parsed.error;

    // Notifying the host lets listeners on the processor see the change just as they would a host
    // edit.
    param->setValueNotifyingHost (parsed.normalised);
    return {};
}

juce::String currentValueText (const juce::RangedAudioParameter& param)
{
    const auto text = param.getCurrentValueAsText();
    // Choice and switch texts are shown bare; other parameters get their label, such as "18.0"
    // with "dB" giving "18.0 dB".
    if (dynamic_cast<const juce::AudioParameterChoice*> (&param) != nullptr || param.isBoolean())
        return text;
    return withUnit (text, param.getLabel());
}

juce::String describeParameters()
{
    struct Row
    {
        juce::String id, name, values, fallback;
    };
    std::vector<Row> rows;
    // The header row is part of rows so that its titles take part in the column widths.
    rows.push_back ({ "id", "name", "values", "default" });

    for (const auto* p : params::all)
    {
        Row row { p->id, p->name, {}, p->toText (p->defaultValue) };
        switch (p->kind)
        {
            case params::Kind::choice:
            {
                juce::StringArray numbered;
                for (int i = 0; i <= (int) p->maximum; ++i)
                    numbered.add (juce::String (i) + "=" + quoted (p->choices[i]));
                row.values = numbered.joinIntoString (" ");
                break;
            }
            case params::Kind::toggle:
                row.values = "on | off";
                // Switch defaults are lowercased to match the "on | off" spelling shown in the
                // values column.
                row.fallback = row.fallback.toLowerCase();
                break;
            case params::Kind::continuous:
                row.values = p->toText (p->minimum) + " to " + withUnit (p->toText (p->maximum), p->unit);
                row.fallback = withUnit (row.fallback, p->unit);
                break;
        }
        rows.push_back (row);
    }

    // Only the first three columns are measured; the default column is last and is not padded.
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

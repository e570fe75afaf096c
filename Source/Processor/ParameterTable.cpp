/*
 * Gives the table's entries their behaviour: value text in both directions, lookup by id, the
 * framework parameter each entry becomes, and the per-block snapshot the audio thread reads.
 * createLayout turns each entry of all into a framework parameter in host order; RawValues then
 * keeps each one's atomic raw value at the entry's index, and read() turns those into a Values
 * struct once per block.
 */
#include "Processor/ParameterTable.h"

#include "Processor/StateRestore.h"

#include <cmath>

namespace korvex::params
{
juce::NormalisableRange<float> Parameter::range() const
{
    // The final false passes skew as the exponent itself rather than as a symmetric skew about the
    // centre.
    return juce::NormalisableRange<float> (minimum, maximum, step, skew, false);
}

juce::String Parameter::toText (float value) const
{
    switch (kind)
    {
        case Kind::choice:
            // choiceIndex keeps any value inside the labels: for the ratio, 7.3 gives 5 (All
            // Buttons In) and -2 gives 0.
            return choices[choiceIndex (value)];
        case Kind::toggle:
            return isOn (value) ? "On" : "Off";
        case Kind::continuous:
            break;
    }
    // Continuous values print with the entry's decimals: attack 0.8 with 3 decimals reads "0.800".
    return juce::String (value, decimals);
}

std::optional<float> Parameter::fromText (const juce::String& typed) const
{
    const auto text = typed.trim();
    if (text.isEmpty())
        return std::nullopt;

    if (kind == Kind::choice)
    {
        for (int i = 0; i <= (int) maximum; ++i)
            if (text.equalsIgnoreCase (choices[i]))
                return (float) i;

        // A plain digit string no longer than six characters is taken as an index when not above
        // the maximum, so "3" gives 3 while "-1", "3.0" and "9" give nothing for the ratio; the
        // length limit keeps getIntValue within int range.
        if (text.containsOnly ("0123456789") && text.length() <= 6 && text.getIntValue() <= (int) maximum)
            return (float) text.getIntValue();
        return std::nullopt;
    }

    if (kind == Kind::toggle)
    {
        for (const char* on : { "on", "true", "yes", "1" })
            if (text.equalsIgnoreCase (on))
                return 1.0f;
        for (const char* off : { "off", "false", "no", "0" })
            if (text.equalsIgnoreCase (off))
                return 0.0f;
        return std::nullopt;
    }

    auto number = text;
    const juce::String unitText (unit);
    // A trailing unit in any case is dropped along with the spaces before it: "-3.5 dB" leaves
    // "-3.5".
    if (unitText.isNotEmpty() && number.endsWithIgnoreCase (unitText))
        number = number.dropLastCharacters (unitText.length()).trimEnd();

    const auto parsed = parseFiniteNumber (juce::var (number));
    // Refuses text that parses to nothing or to a value that is not finite once narrowed to float.
    if (! parsed || ! std::isfinite ((float) *parsed))
        return std::nullopt;
    return (float) *parsed;
}

const Parameter* find (const juce::String& id) noexcept
{
    for (const auto* p : all)
        if (id == p->id)
            return p;
    return nullptr;
}

std::unique_ptr<juce::RangedAudioParameter> create (const Parameter& p)
{
    const juce::ParameterID id { p.id, 0 };

    switch (p.kind)
    {
        case Kind::choice:
        {
            juce::StringArray labels;
            for (int i = 0; i <= (int) p.maximum; ++i)
                labels.add (p.choices[i]);
            // The text lambdas hold the entry by reference; createLayout passes entries of all,
            // which live for the whole program.
            return std::make_unique<juce::AudioParameterChoice> (
                id, p.name, labels, (int) p.defaultValue,
                juce::AudioParameterChoiceAttributes().withStringFromValueFunction (
                    [&p] (int index, int) { return p.toText ((float) index); }));
        }
        case Kind::toggle:
            return std::make_unique<juce::AudioParameterBool> (
                id, p.name, isOn (p.defaultValue),
                juce::AudioParameterBoolAttributes().withStringFromValueFunction (
                    [&p] (bool on, int) { return p.toText (on ? 1.0f : 0.0f); }));
        case Kind::continuous:
            break;
    }

    return std::make_unique<juce::AudioParameterFloat> (
        id, p.name, p.range(), p.defaultValue,
        juce::AudioParameterFloatAttributes().withLabel (p.unit).withStringFromValueFunction (
            [&p] (float value, int maximumLength)
            {
                const auto text = p.toText (value);
                // A positive maximumLength cuts the text to that many characters; zero or less
                // means no limit.
                return maximumLength > 0 ? text.substring (0, maximumLength) : text;
            }));
}

juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto* p : all)
        layout.add (create (*p));
    return layout;
}

RawValues::RawValues (juce::AudioProcessorValueTreeState& state)
{
    for (const auto* p : all)
    {
        // Stored at the entry's index, which the header's static_assert ties to host order, so
        // operator[] needs no id lookup; the assertion catches an id missing from the state's
        // layout.
        values[(size_t) p->index] = state.getRawParameterValue (p->id);
        jassert (values[(size_t) p->index] != nullptr);
    }
}

Values RawValues::read() const noexcept
{
    const auto& raw = *this;
    Values v;
    v.inputDb = raw[input];
    v.outputDb = raw[output];
    v.attackMs = raw[attack];
    v.releaseMs = raw[release];
    // Read through choiceIndex so the compressor gets a valid ratio index even from an
    // out-of-range raw value.
    v.ratioIndex = ratio.choiceIndex (raw[ratio]);
    v.scCutoffHz = raw[scCutoff];
    v.powerOn = isOn (raw[power]);
    v.clipDriveDb = raw[clipDrive];
    v.clipOn = isOn (raw[clipOn]);
    v.limitOn = isOn (raw[limit]);
    v.externalSc = isOn (raw[externalSc]);
    return v;
}
} // namespace korvex::params

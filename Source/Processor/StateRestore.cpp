#include "StateRestore.h"

#include <cmath>
#include <cstdlib>

namespace korvex
{
std::optional<double> parseFiniteNumber (const juce::var& value)
{
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
    {
        const auto d = static_cast<double> (value);
        return std::isfinite (d) ? std::optional<double> (d) : std::nullopt;
    }

    if (! value.isString())
        return std::nullopt;

    const auto text = value.toString().trim();
    if (text.isEmpty())
        return std::nullopt;

    const auto utf8 = text.toStdString();
    char* end = nullptr;
    const double d = std::strtod (utf8.c_str(), &end);
    if (end == utf8.c_str() || *end != '\0' || ! std::isfinite (d))
        return std::nullopt;

    return d;
}

juce::ValueTree sanitiseRestoredState (const juce::ValueTree& restored,
                                       juce::AudioProcessorValueTreeState& parameterState)
{
    const juce::Identifier paramType ("PARAM"), idProperty ("id"), valueProperty ("value");

    juce::ValueTree result (parameterState.state.getType().isValid() ? parameterState.state.getType()
                                                                     : juce::Identifier ("PARAMETERS"));
    if (! restored.isValid())
        return result;

    for (const auto& child : restored)
    {
        auto copy = child.createCopy();

        if (copy.hasType (paramType))
        {
            const auto id = copy.getProperty (idProperty).toString();
            if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameterState.getParameter (id)))
            {
                if (const auto number = parseFiniteNumber (copy.getProperty (valueProperty)))
                    copy.setProperty (valueProperty, *number, nullptr);
                else
                    copy.setProperty (valueProperty, parameter->convertFrom0to1 (parameter->getValue()), nullptr);
            }
        }

        result.appendChild (copy, nullptr);
    }

    return result;
}
} // namespace korvex

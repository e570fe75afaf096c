#include "Processor/StateRestore.h"

#include <charconv>
#include <cmath>
#include <set>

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

    // std::from_chars ignores the C locale (a host running with a comma decimal separator
    // must still read "0.8"), and takes no hex, "inf" is refused below as not finite.
    const auto text = value.toString().trim().toStdString();
    if (text.empty())
        return std::nullopt;

    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+' && last - first > 1 && first[1] != '-' && first[1] != '+')
        ++first;

    double d = 0.0;
    const auto [end, error] = std::from_chars (first, last, d, std::chars_format::general);
    if (error != std::errc() || end != last || ! std::isfinite (d))
        return std::nullopt;

    return d;
}

juce::ValueTree sanitiseRestoredState (const juce::ValueTree& restored,
                                       juce::AudioProcessorValueTreeState& parameterState)
{
    const juce::Identifier paramType ("PARAM"), idProperty ("id"), valueProperty ("value");

    const auto currentValue = [] (juce::RangedAudioParameter& parameter)
    {
        return (double) parameter.convertFrom0to1 (parameter.getValue());
    };

    juce::ValueTree result (parameterState.state.getType().isValid() ? parameterState.state.getType()
                                                                     : juce::Identifier ("PARAMETERS"));
    std::set<juce::String> seen;

    if (restored.isValid())
    {
        for (const auto& child : restored)
        {
            if (! child.hasType (paramType))
                continue;

            const auto id = child.getProperty (idProperty).toString();
            auto* parameter = parameterState.getParameter (id);
            if (parameter == nullptr || ! seen.insert (id).second)
                continue;

            double value = currentValue (*parameter);
            if (const auto number = parseFiniteNumber (child.getProperty (valueProperty)))
            {
                const auto& range = parameter->getNormalisableRange();
                value = juce::jlimit ((double) range.start, (double) range.end, *number);
            }

            juce::ValueTree param (paramType);
            param.setProperty (idProperty, id, nullptr);
            param.setProperty (valueProperty, value, nullptr);
            result.appendChild (param, nullptr);
        }
    }

    for (auto* p : parameterState.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr || seen.count (parameter->paramID) != 0
            || parameterState.getParameter (parameter->paramID) != parameter)
            continue;

        juce::ValueTree param (paramType);
        param.setProperty (idProperty, parameter->paramID, nullptr);
        param.setProperty (valueProperty, currentValue (*parameter), nullptr);
        result.appendChild (param, nullptr);
    }

    return result;
}
} // namespace korvex

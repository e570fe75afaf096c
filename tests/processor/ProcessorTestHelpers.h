#pragma once

#include <gtest/gtest.h>

#include "Processor/KorvexAudioProcessor.h"

#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvex::test
{
inline juce::RangedAudioParameter& parameter (KorvexAudioProcessor& processor, const juce::String& id)
{
    auto* p = processor.parameterState.getParameter (id);
    if (p == nullptr)
        throw std::runtime_error ("no parameter " + id.toStdString());
    return *p;
}

// Sets a parameter in its own units, the way a host or the editor does.
inline void setParam (KorvexAudioProcessor& processor, const juce::String& id, float value)
{
    auto& p = parameter (processor, id);
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

// A parameter's value in its own units, as the audio thread sees it.
inline float paramValue (KorvexAudioProcessor& processor, const juce::String& id)
{
    return processor.parameterState.getRawParameterValue (id)->load();
}

using Values = std::map<std::string, float>;

inline Values allValues (KorvexAudioProcessor& processor)
{
    Values values;
    for (const auto* id : params::ids)
        values[id] = paramValue (processor, id);
    return values;
}

inline void setAll (KorvexAudioProcessor& processor, const Values& values)
{
    for (const auto& [id, value] : values)
        setParam (processor, id, value);
}

// Every parameter away from its default, including attack, release and the All Buttons In ratio.
inline Values unusualValues()
{
    return { { "input", 12.5f }, { "output", -6.3f }, { "attack", 0.3f }, { "release", 400.0f },
             { "ratio", 5.0f }, { "scCutoff", 150.0f }, { "power", 0.0f }, { "clipDrive", 6.2f },
             { "clipOn", 0.0f }, { "limit", 0.0f }, { "externalSc", 1.0f } };
}

inline juce::MemoryBlock saveState (KorvexAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline void restore (KorvexAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// A state block framed as the processor frames it: magic, little-endian length, text, zero.
// lengthField overrides the stored length (to build damaged blocks).
inline juce::MemoryBlock frameBlock (const juce::String& text, std::optional<juce::uint32> lengthField = {},
                                     const char* magic = "VC2!")
{
    juce::MemoryBlock block;
    block.append (magic, 4);
    const auto utf8Bytes = text.getNumBytesAsUTF8();
    const auto length = juce::ByteOrder::swapIfBigEndian (lengthField.value_or ((juce::uint32) utf8Bytes));
    block.append (&length, 4);
    block.append (text.toRawUTF8(), utf8Bytes);
    const char zero = 0;
    block.append (&zero, 1);
    return block;
}

inline juce::String blockText (const juce::MemoryBlock& block)
{
    if (block.getSize() < 9)
        return {};
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

// Every parameter finite and inside its range.
inline ::testing::AssertionResult allFiniteAndInRange (KorvexAudioProcessor& processor)
{
    for (const auto* id : params::ids)
    {
        auto& p = parameter (processor, id);
        const auto v = paramValue (processor, id);
        const auto& range = p.getNormalisableRange();
        if (! std::isfinite (v) || v < range.start || v > range.end)
            return ::testing::AssertionFailure() << id << " = " << v;
        const auto normalised = p.getValue();
        if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
            return ::testing::AssertionFailure() << id << " normalised = " << normalised;
    }
    return ::testing::AssertionSuccess();
}
} // namespace korvex::test

#pragma once

#include <gtest/gtest.h>

#include "Editor/KorvexAudioProcessorEditor.h"

#include <memory>
#include <vector>

namespace korvex::editortest
{
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition,
                                    int clicks = 1, bool dragged = false,
                                    juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, downPosition, now, clicks, dragged);
}

inline void click (juce::Component& c, juce::Point<float> position)
{
    const auto e = mouseEvent (c, position, position);
    c.mouseDown (e);
    c.mouseUp (e);
}

// Records what the host would see: value changes and change gestures, by parameter index.
struct HostRecorder : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        gestureBegins.push_back (index);
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        gestureEnds.push_back (index);
    }

    std::vector<std::pair<int, float>> changes;
    std::vector<int> gestureBegins, gestureEnds;
};

// A processor with an open editor, as a host has it after opening the window.
class OpenEditor : public ::testing::Test
{
protected:
    void SetUp() override { editor = std::make_unique<KorvexAudioProcessorEditor> (processor); }
    void TearDown() override { editor.reset(); }

    // Sets a parameter from the host side, in its own units.
    void hostSets (const juce::String& id, float value)
    {
        auto* p = processor.parameterState.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    float valueOf (const juce::String& id) { return processor.parameterState.getRawParameterValue (id)->load(); }

    static int parameterIndex (const juce::String& id)
    {
        for (int i = 0; i < (int) KorvexAudioProcessor::parameterIds.size(); ++i)
            if (id == KorvexAudioProcessor::parameterIds[(size_t) i])
                return i;
        return -1;
    }

    KorvexAudioProcessor processor;
    std::unique_ptr<KorvexAudioProcessorEditor> editor;
};
} // namespace korvex::editortest

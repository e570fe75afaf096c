#pragma once

#include <gtest/gtest.h>

#include "Editor/KorvexAudioProcessorEditor.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace korvex::editortest
{
// A child of the window by its component id (a knob's slider carries its parameter's id, the
// knob's caption that id + "Caption"), as the type the window shows there.
template <typename Type = juce::Component>
Type& child (juce::Component& window, const juce::String& id)
{
    auto* found = dynamic_cast<Type*> (window.findChildWithID (id));
    if (found == nullptr)
        throw std::runtime_error ("no child " + id.toStdString() + " of that type");
    return *found;
}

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

// Records what the host would see: value changes and change gestures, by parameter index,
// and all of them in arrival order as "begin 4", "set 4", "end 4".
struct HostRecorder : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
        events.add ("set " + juce::String (index));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        gestureBegins.push_back (index);
        events.add ("begin " + juce::String (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        gestureEnds.push_back (index);
        events.add ("end " + juce::String (index));
    }

    std::vector<std::pair<int, float>> changes;
    std::vector<int> gestureBegins, gestureEnds;
    juce::StringArray events;

    juce::String eventList() const { return events.joinIntoString (", "); }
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
        for (int i = 0; i < (int) params::ids.size(); ++i)
            if (id == params::ids[(size_t) i])
                return i;
        return -1;
    }

    KorvexAudioProcessor processor;
    std::unique_ptr<KorvexAudioProcessorEditor> editor;
};
} // namespace korvex::editortest

#pragma once

#include <gtest/gtest.h>

#include "RecordingPeer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>
#include <vector>

// A desktop window for one component under test that never reaches a real screen: its peer
// records every area the window is asked to paint again. Being on the desktop also gives the
// component its accessibility handler, so tests read what a screen reader reads.
namespace korvex::test
{
// Holds `content` at its top left corner, so window and content coordinates are the same.
// The content must outlive the window.
class TestWindow : public juce::Component
{
public:
    TestWindow (juce::Component& c, int width, int height) : content (c)
    {
        addAndMakeVisible (content);
        setSize (width, height);
        setVisible (true);
        addToDesktop (0);
        clearRequests();
    }

    ~TestWindow() override
    {
        removeFromDesktop();
        removeChildComponent (&content);
    }

    void resized() override { content.setBounds (getLocalBounds()); }

    const std::vector<juce::Rectangle<int>>& requests() { return recordingPeer().requests; }
    void clearRequests() { recordingPeer().requests.clear(); }

    // The largest area asked for, clipped to the window, in pixels.
    int largestRequest()
    {
        int largest = 0;
        for (const auto& a : requests())
        {
            const auto r = a.getIntersection (getLocalBounds());
            largest = juce::jmax (largest, r.getWidth() * r.getHeight());
        }
        return largest;
    }

private:
    juce::ComponentPeer* createNewPeer (int style, void*) override { return new RecordingPeer (*this, style); }

    RecordingPeer& recordingPeer() { return *static_cast<RecordingPeer*> (getPeer()); }

    juce::Component& content;
};

// What a screen reader reads as a component's value; not a number when it offers none.
inline double readingOf (juce::Component& c)
{
    if (auto* handler = c.getAccessibilityHandler())
        if (auto* value = handler->getValueInterface())
            return value->getCurrentValue();

    ADD_FAILURE() << "no value to read on " << c.getComponentID();
    return std::numeric_limits<double>::quiet_NaN();
}
} // namespace korvex::test

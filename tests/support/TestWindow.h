#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>
#include <vector>

// A desktop window for one component under test that never reaches a real screen: its peer
// records every area the window is asked to paint again. Being on the desktop also gives the
// component its accessibility handler, so tests read what a screen reader reads.
namespace korvex::test
{
class RecordingPeer : public juce::ComponentPeer
{
public:
    RecordingPeer (juce::Component& c, int windowStyle) : juce::ComponentPeer (c, windowStyle) {}

    // Every area asked for since the last clear, in the window's coordinates.
    std::vector<juce::Rectangle<int>> requests;

    void* getNativeHandle() const override { return const_cast<RecordingPeer*> (this); }
    void repaint (const juce::Rectangle<int>& area) override { requests.push_back (area); }
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }

    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }

    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Recording" }; }

private:
    juce::Rectangle<int> bounds;
};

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

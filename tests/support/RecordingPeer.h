#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace korvex::test
{
// A desktop peer that never reaches a real screen: it records every area the window is asked to
// paint again, so a test or a benchmark sees exactly what a real window would repaint.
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
} // namespace korvex::test

#pragma once

#include "Meters/Backdrop.h"
#include "Meters/DisplayClock.h"
#include "Processor/MeterFeeds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <optional>

namespace korvex
{
// What the THD meter and the THD scope share: every second frame of the window's display clock
// (about 33 ms) it takes the clipper activity (the largest since the previous step) and the
// power switch, smooths the activity with a fast rise and a slow fall, and repaints only when the
// change would show. Screen readers read the smoothed activity, 0 ... 1.
class ThdDisplay : public juce::Component,
                   private DisplayClock::Client
{
public:
    static constexpr float riseCoefficient = 0.45f;
    static constexpr float fallCoefficient = 0.1f;
    static constexpr float repaintThreshold = 0.0015f;
    static constexpr float dimmedIllumination = 0.18f;
    // One smoothing step per this many frames; the step comes on the first frame of each pair.
    static constexpr int framesPerStep = 2;

    // Both pointers may be null: no feeds read 0, no power source reads as powered. The feeds,
    // the power value and the clock must outlive the display.
    ThdDisplay (const korvex::MeterFeeds* feeds, const std::atomic<float>* powerValue, DisplayClock&);
    ~ThdDisplay() override;

    // The window's background behind the display (see Backdrop); without one it is transparent.
    void setBackdrop (Backdrop::Source source) { backdrop.set (*this, std::move (source)); }

protected:
    float illuminationLevel() const noexcept { return powerOn ? 1.0f : dimmedIllumination; }

    // Called when the display should show its new state: the activity it showed before (-1 when
    // it showed nothing yet) and whether the power changed. The default repaints everything.
    virtual void stateChanged (float previousThd, bool powerChanged)
    {
        juce::ignoreUnused (previousThd, powerChanged);
        repaint();
    }

    // What the display shows: the smoothed activity and the power switch as of the last step that
    // asked for a repaint. Painting these, rather than the running values, keeps a repaint of any
    // part (a window uncovered, say) in step with what the rest of the display shows.
    bool powerOn = true;
    float smoothedThd = 0.0f;
    Backdrop backdrop;

private:
    void advanceFrame() override;
    bool isSettled() const override { return settled; }
    // One smoothing step and the repaint decision.
    void step();
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    DisplayClock& clock;
    std::optional<korvex::MeterFeeds::Reader> reader;
    const std::atomic<float>* powerValue = nullptr;
    float runningThd = 0.0f;   // smoothed on every step; what screen readers read
    bool shownYet = false;     // false until the first step asks for the whole display
    int frame = 0;
    bool settled = false;   // the last step was within sight of its target and asked for no repaint

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThdDisplay)
};
} // namespace korvex

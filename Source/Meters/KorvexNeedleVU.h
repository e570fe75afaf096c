#pragma once

#include "LookAndFeel/KorvexArt.h"
#include "Meters/Backdrop.h"
#include "Meters/DisplayClock.h"
#include "Meters/NeedleBallistics.h"
#include "Processor/MeterFeeds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace korvex
{
class KorvexAudioProcessor;

// Moving-needle meter: input level, gain reduction or output level, chosen by the meter mode.
// A spring-and-damper needle follows the processor's meter feeds one step per frame of the
// window's display clock and repaints only the strip the needle swept and the legend figures that
// changed; at rest it paints nothing. The static dial is rendered once per size, mode, power state
// and display scale, shared by all windows. Screen readers read the needle's position in the
// mode's scale units (dB).
class KorvexNeedleVU : public juce::Component,
                       private DisplayClock::Client
{
public:
    enum Mode { inputMode = 0, gainReductionMode = 1, outputMode = 2 };

    // The clock must outlive the meter (see DisplayClock).
    KorvexNeedleVU (KorvexAudioProcessor&, DisplayClock&);
    ~KorvexNeedleVU() override;

    // The window's background behind the meter (see Backdrop); without one it is transparent.
    void setBackdrop (Backdrop::Source source) { backdrop.set (*this, std::move (source)); }

    // Selects what the needle shows; the needle restarts from that mode's rest position.
    void setMode (int newMode);
    int getMode() const noexcept { return mode; }

    void paint (juce::Graphics&) override;
    void resized() override;

    // The monogram on the hub; the built-in art unless replaced. An invalid image leaves the
    // hub plain.
    void setHubLogo (const juce::Image& image);
    static juce::Image loadHubLogo();

    // Scale mapping for a mode: value (scale units) to needle angle in radians, 0 straight up,
    // clockwise positive. Clamps to the scale's stops.
    static float angleForValue (int mode, float value) noexcept;
    static float restPosition (int mode) noexcept;
    // The mode's needle target for a feed value: clamped to -24 ... +3 (levels) or 0 ... 24 (GR).
    static float clampToTargetRange (int mode, float value) noexcept;
    static int legendStripHeight (int componentHeight) noexcept;
    static juce::String formatLegendValue (float value);
    // The needle's ivory, dark grey with power off.
    static juce::Colour needleColour (bool powerOn) noexcept;

    // Where the dial's parts sit in a meter of the given size: the face above the legend strip,
    // the pivot, the scale's radius and so on.
    struct DialGeometry
    {
        juce::Rectangle<int> face;
        float fx = 0, fy = 0, fw = 0, fh = 0;
        float cx = 0, pivotY = 0, radius = 0;
        float tickFontHeight = 0, needleLength = 0, hubRadius = 0;
        int grainDots = 0;
    };
    static DialGeometry dialGeometryFor (int width, int height) noexcept;
    // Integer rectangle the hub logo is drawn into (before the rotation about the pivot).
    static juce::Rectangle<int> hubLogoRectangle (const DialGeometry&, int imageWidth, int imageHeight) noexcept;

    static constexpr float levelDbs[8]    { -24.0f, -12.0f, -6.0f, -3.0f, 0.0f, 1.0f, 2.0f, 3.0f };
    static constexpr float levelAngles[8] { -50.0f, -34.0f, -21.0f, -13.0f, 0.0f, 15.0f, 30.0f, 46.0f };
    static constexpr float grDbs[7]       { 0.0f, 4.0f, 8.0f, 12.0f, 16.0f, 20.0f, 24.0f };
    static constexpr float grAngles[7]    { -50.0f, -30.0f, -14.0f, 0.0f, 16.0f, 32.0f, 46.0f };

private:
    // One needle step (fixed 1/60 s) and a repaint of what moved.
    void advanceFrame() override;
    bool isSettled() const override { return settled; }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    DialGeometry dialGeometry() const noexcept { return dialGeometryFor (getWidth(), getHeight()); }
    bool isPowerOn() const noexcept;
    void renderStaticFace (bool powerOn, float scale);
    juce::Image drawStaticFace (bool powerOn, float scale) const;
    void paintBody (juce::Graphics&, const DialGeometry&) const;
    void paintScale (juce::Graphics&, const DialGeometry&, bool powerOn) const;
    void paintGlass (juce::Graphics&) const;
    void paintNeedle (juce::Graphics&, const DialGeometry&, bool powerOn, const juce::Image& logo) const;
    void paintLegend (juce::Graphics&, bool powerOn) const;
    // The hub logo for this paint's scale, shrunk to the physical pixels it covers.
    juce::Image hubLogoFor (float scale);

    // Where the needle at `value` paints (blade, shadow and hub with its logo) and one legend column.
    juce::Rectangle<int> needleArea (float value) const noexcept;
    // How far the needle's tip moves between two values, in physical pixels at the last paint.
    float tipTravel (float fromValue, float toValue) const noexcept;
    // The smallest tip movement that is painted: a fifth of a pixel, below what antialiasing shows.
    static constexpr float visibleTipTravel = 0.2f;
    juce::Rectangle<int> legendColumn (int column) const noexcept;
    static std::array<juce::String, 3> legendTexts (const BlockPeaks&);
    // The legend shows new figures every this many frames (10 times a second at 60 frames).
    static constexpr int legendFramesPerUpdate = 6;

    juce::SharedResourcePointer<korvex::ArtLibrary> art;
    Backdrop backdrop;
    KorvexAudioProcessor& processor;
    DisplayClock& clock;
    korvex::MeterFeeds::Reader feedReader;
    std::array<juce::String, 3> shownLegendTexts;   // what the legend prints: IN, GR, OUT
    korvex::BlockPeaks heldValues;                  // the feeds' largest since the legend last changed
    int framesSinceLegend = 0;
    int mode = inputMode;
    NeedleBallistics ballistics;
    // Where the needle is drawn: follows the ballistics whenever the tip would move by a visible
    // amount, so a needle creeping by hundredths of a pixel (a slowly fading reduction) costs no
    // repaints.
    float shownDb = -24.0f;
    juce::Image hubLogo;
    bool customHubLogo = false;
    juce::Image shrunkHubLogo;                            // hubLogoFor's last answer
    juce::ImagePixelData::Ptr shrunkHubLogoSource;        // and the picture it was made from
    juce::Image backgroundCache;
    juce::String faceName;   // what the face picture is shared as
    float cachedScale = 1.0f;
    bool cacheDirty = true;
    bool cachedPowerOn = true;
    bool shownPowerOn = true;
    bool settled = false;   // the last frame found the needle still on its target
    float shownScale = 1.0f;   // physical pixels per logical pixel at the last paint

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvexNeedleVU)
};
} // namespace korvex

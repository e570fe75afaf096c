#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvex
{
class KorvexAudioProcessor;

// Moving-needle meter: input level, gain reduction or output level, chosen by the meter mode.
// A spring-and-damper needle follows the processor's meter feeds on a 16 ms timer; the static
// dial is rendered once into an image per size, mode or power state.
class KorvexNeedleVU : public juce::Component,
                       public juce::Timer
{
public:
    enum Mode { inputMode = 0, gainReductionMode = 1, outputMode = 2 };

    explicit KorvexNeedleVU (KorvexAudioProcessor&);
    ~KorvexNeedleVU() override;

    // Selects what the needle shows; the needle restarts from that mode's rest position.
    void setMode (int newMode);
    int getMode() const noexcept { return mode; }

    void paint (juce::Graphics&) override;
    void resized() override;

    // One needle step (fixed 1/60 s) and a repaint. Public so the ballistics can be driven directly.
    void timerCallback() override;

    float getNeedleDb() const noexcept { return needleDb; }
    float getNeedleVelocity() const noexcept { return needleVelocity; }
    juce::Rectangle<int> getFaceBounds() const noexcept { return faceBounds; }
    bool isCacheDirty() const noexcept { return cacheDirty; }
    bool getCachedPowerOn() const noexcept { return cachedPowerOn; }
    int getCacheRebuildCount() const noexcept { return cacheRebuilds; }

    // The monogram on the hub; loaded from the built-in art by the constructor. An invalid image
    // leaves the hub plain.
    void setHubLogo (const juce::Image& image) { hubLogo = image; }
    const juce::Image& getHubLogo() const noexcept { return hubLogo; }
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

    struct DialGeometry
    {
        float fx = 0, fy = 0, fw = 0, fh = 0;
        float cx = 0, pivotY = 0, radius = 0;
        float tickFontHeight = 0, needleLength = 0, hubRadius = 0;
        int grainDots = 0;
    };
    DialGeometry getDialGeometry() const noexcept;
    // Integer rectangle the hub logo is drawn into (before the rotation about the pivot).
    static juce::Rectangle<int> hubLogoRectangle (const DialGeometry&, int imageWidth, int imageHeight) noexcept;

    static constexpr float levelDbs[8]    { -24.0f, -12.0f, -6.0f, -3.0f, 0.0f, 1.0f, 2.0f, 3.0f };
    static constexpr float levelAngles[8] { -50.0f, -34.0f, -21.0f, -13.0f, 0.0f, 15.0f, 30.0f, 46.0f };
    static constexpr float grDbs[7]       { 0.0f, 4.0f, 8.0f, 12.0f, 16.0f, 20.0f, 24.0f };
    static constexpr float grAngles[7]    { -50.0f, -30.0f, -14.0f, 0.0f, 16.0f, 32.0f, 46.0f };

private:
    bool isPowerOn() const noexcept;
    void renderStaticFace (bool powerOn);
    void paintNeedle (juce::Graphics&, const DialGeometry&, bool powerOn) const;
    void paintLegend (juce::Graphics&, bool powerOn) const;

    KorvexAudioProcessor& processor;
    int mode = inputMode;
    float needleDb = -24.0f;
    float needleVelocity = 0.0f;
    juce::Image hubLogo;
    juce::Rectangle<int> faceBounds;
    juce::Image backgroundCache;
    bool cacheDirty = true;
    bool cachedPowerOn = true;
    int cacheRebuilds = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvexNeedleVU)
};
} // namespace korvex

#pragma once

#include "Meters/ThdDisplay.h"

namespace korvex
{
// A round scope beside the THD meter. It shows an illustrative trace, not the audio: two
// periods of a sine through a tanh clipper whose drive grows with the clipper activity.
class KorvexThdScope : public ThdDisplay
{
public:
    using ThdDisplay::ThdDisplay;

    void paint (juce::Graphics&) override;

    static constexpr int tracePoints = 48;
    // The trace for a smoothed value, in a screen of radius R centred on (cx, cy).
    static juce::Path createTrace (float smoothedThd, float cx, float cy, float R);

private:
    // The dark screen, the same at every value: drawn once per size and scale (shared by every
    // window) and laid over the window's background with it.
    const juce::Image& screenFor (float scale);

    juce::SharedResourcePointer<korvex::ArtLibrary> art;
    juce::Image screen;
    juce::String screenName;   // what it is shared as
    float screenScale = 0.0f;  // and the scale and size it was made for
    juce::Point<int> screenSize;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvexThdScope)
};
} // namespace korvex

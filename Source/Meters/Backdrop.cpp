#include "Meters/Backdrop.h"

#include "LookAndFeel/KorvexArt.h"

namespace korvex
{
void Backdrop::set (juce::Component& display, Source newSource)
{
    source = std::move (newSource);
    display.setOpaque (source != nullptr);
    display.repaint();
}

void Backdrop::paint (juce::Graphics& g, const juce::Component& display, float scale) const
{
    if (source == nullptr)
        return;

    if (const auto picture = source (scale); picture.isValid())
        korvex::drawAtScale (g, picture, scale, -display.getPosition());
    else
        g.fillAll (juce::Colours::black); // opaque promises every pixel
}
} // namespace korvex

#include "KorvexThdMeter.h"

#include "LookAndFeel/KorvexLookAndFeel.h"

#include <cmath>

namespace korvex
{
int KorvexThdMeter::litDotsFor (float smoothedThd, bool powerOn, int count) noexcept
{
    // Halves round up (away from zero): 16.5 dots light 17.
    return powerOn ? (int) std::lround (smoothedThd * (float) count) : 0;
}

float KorvexThdMeter::litExtent (float thd) const noexcept
{
    const auto l = layout();
    const auto dots = (float) litDotsFor (thd, true, segmentCount);
    return juce::jmax (8.0f + juce::jmax (thd, 0.0f) * l.barWidth, l.dotX0 + dots * (l.dotSize + 2.0f));
}

void KorvexThdMeter::stateChanged (float previousThd, bool powerChanged)
{
    if (powerChanged || previousThd < 0.0f)
    {
        repaint();
        return;
    }

    // The fill's colour follows the activity, so in the bar's rows everything from the left edge
    // to the further of the old and new extents changes. Above and below the bar only the dots
    // between the old and new last lit ones change, and then the figures; the rest stays.
    const auto l = layout();
    const auto band = barBand (l);
    const auto right = juce::jmax (litExtent (previousThd), litExtent (smoothedThd));
    repaint (juce::Rectangle<float> (0.0f, (float) band.getY(), right + 4.0f, (float) band.getHeight())
                 .getSmallestIntegerContainer());

    const auto from = litBoundary (l, litDotsFor (previousThd, true, segmentCount));
    const auto to = litBoundary (l, litDotsFor (smoothedThd, true, segmentCount));
    if (from != to)
        repaint (juce::Rectangle<int>::leftTopRightBottom (juce::jmin (from, to), 0, juce::jmax (from, to), getHeight()));

    repaint (l.valueArea.expanded (2));
}

int KorvexThdMeter::litBoundary (const Layout& l, int lit) const noexcept
{
    // In the gap after the last lit dot: the lit picture left of it, the unlit one right of it.
    return lit <= 0 ? 0
         : lit >= segmentCount ? getWidth()
                               : (int) std::ceil (dotBounds (l, lit - 1).getRight() + 0.5f);
}

juce::Colour KorvexThdMeter::currentLedColour() const noexcept
{
    return powerOn ? KorvexLookAndFeel::ledGradientColour (smoothedThd)
                         : juce::Colour (KorvexColours::textDim);
}

KorvexThdMeter::Layout KorvexThdMeter::layoutFor (int width, int height) noexcept
{
    Layout l;
    l.w = (float) juce::jmax (width - 16, 0);
    l.h = (float) juce::jmax (height - 16, 0);
    l.labelWidth = juce::jmin (l.w, 74.0f);
    l.gap = juce::jmin (8.0f, l.w - l.labelWidth);
    l.barWidth = l.w - l.labelWidth - l.gap;
    l.dotRowHeight = 0.42f * l.h;
    l.barGap = juce::jmin (6.0f, 0.58f * l.h);
    l.barY = 8.0f + l.dotRowHeight + l.barGap;
    l.barHeight = 0.58f * l.h - l.barGap;

    const auto n = (float) segmentCount;
    l.dotSize = juce::jmin ((l.barWidth - 2.0f * (n - 1.0f)) / n, 8.0f);
    const auto rowWidth = n * l.dotSize + 2.0f * (n - 1.0f);
    l.dotX0 = 8.0f + (l.barWidth - rowWidth) / 2.0f;
    l.dotY0 = 8.0f + l.dotRowHeight / 2.0f - l.dotSize / 2.0f;

    l.textHeight = 0.66f * l.h;
    l.valueFontHeight = juce::jmin (0.8f * l.textHeight, 26.0f);
    const auto labelX = 8.0f + l.w - l.labelWidth;
    l.valueArea = juce::Rectangle<float> (labelX, 8.0f, l.labelWidth, l.textHeight).toNearestInt();
    l.labelArea = juce::Rectangle<float> (labelX, 8.0f + l.textHeight, l.labelWidth, l.h - l.textHeight).toNearestInt();
    return l;
}

namespace
{
juce::Image layerImage (int width, int height, float scale)
{
    return juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) width * scale)),
                        juce::jmax (1, juce::roundToInt ((float) height * scale)), true);
}
} // namespace

juce::Rectangle<float> KorvexThdMeter::dotBounds (const Layout& l, int index) noexcept
{
    return { l.dotX0 + (float) index * (l.dotSize + 2.0f), l.dotY0, l.dotSize, l.dotSize };
}

juce::Image KorvexThdMeter::drawLayer (Layer layer, bool lightOn, float scale) const
{
    const auto l = layout();
    const auto bw = l.barWidth;
    const auto h = l.h;
    const juce::Rectangle<float> pill (8.0f, 8.0f, bw, h);
    const juce::Rectangle<float> pillEdge (8.5f, 8.5f, juce::jmax (bw - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));

    auto image = layerImage (getWidth(), getHeight(), scale);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    switch (layer)
    {
        case Layer::under:
        {
            g.setColour (juce::Colour (0xFF0A0A0A));
            g.fillRoundedRectangle (pill, h / 2.0f);
            g.setColour (juce::Colour (0xB2000000));
            g.drawRoundedRectangle (pillEdge, h / 2.0f, 1.2f);

            g.setColour (juce::Colour (0xFF17191C));
            g.fillRoundedRectangle ({ 8.0f, l.barY, bw, l.barHeight }, l.barHeight / 2.0f);
            break;
        }
        case Layer::unlitDots:
        {
            for (int i = 0; i < segmentCount; ++i)
            {
                const auto dot = dotBounds (l, i);
                g.setColour (juce::Colour (0xFF17191C));
                g.fillEllipse (dot);
                g.setColour (juce::Colour (0x80000000));
                g.drawEllipse (dot, 0.5f);
            }
            break;
        }
        case Layer::litDots:
        {
            // LED dots, cyan at the left to red at the right.
            for (int i = 0; i < segmentCount; ++i)
                KorvexLookAndFeel::drawIndicatorLamp (
                    g, dotBounds (l, i), KorvexLookAndFeel::ledGradientColour ((float) i / (float) (segmentCount - 1)),
                    true);
            break;
        }
        case Layer::over:
        {
            g.setColour (juce::Colour (0x80000000));
            g.drawRoundedRectangle (juce::Rectangle<float> (8.5f, l.barY + 0.5f, juce::jmax (bw - 1.0f, 0.0f),
                                                            juce::jmax (l.barHeight - 1.0f, 0.0f)),
                                    l.barHeight / 2.0f, 1.0f);

            g.setColour (juce::Colour (KorvexColours::textDim).withAlpha (lightOn ? 1.0f : dimmedIllumination));
            g.setFont (juce::Font (9.5f, juce::Font::bold).withExtraKerningFactor (0.16f));
            g.drawFittedText ("THD", l.labelArea, juce::Justification::centred, 1);

            KorvexLookAndFeel::drawGlass (g, { pill, h / 2.0f, 0.35f, 0.15f, juce::Colour (0x0DFFFFFF), pillEdge,
                                               h / 2.0f, 1.0f, juce::Colour (0x1AFFFFFF) });
            break;
        }
        case Layer::litBase:
        case Layer::unlitBase:
        case Layer::litFace:
        case Layer::unlitFace:
        case Layer::count:
            jassertfalse; // stacks, made by renderLayer
            break;
    }
    return image;
}

const juce::Image& KorvexThdMeter::layerFor (Layer layer, bool lightOn, float scale)
{
    auto& cached = layers[(size_t) layer];
    if (cached.image.isNull() || cached.lightOn != lightOn || cached.scale != scale
        || cached.size != juce::Point<int> (getWidth(), getHeight()))
    {
        // Every window's meter of this size looks the same: drawn once, shared.
        cached.key = juce::String ("thdMeter ") + juce::String ((int) layer) + (lightOn ? " on " : " off ")
                     + juce::String (getWidth()) + "x" + juce::String (getHeight()) + "@" + juce::String (scale);
        cached.image = art->rendered (cached.key, [&] { return renderLayer (layer, lightOn, scale); });
        cached.lightOn = lightOn;
        cached.scale = scale;
        cached.size = { getWidth(), getHeight() };
    }
    return cached.image;
}

juce::Image KorvexThdMeter::renderLayer (Layer layer, bool lightOn, float scale)
{
    // The pill with its dots, and with the rims, caption and glass over them: the layers drawn
    // one over another, as the meter would draw them.
    const auto stack = [&] (std::initializer_list<Layer> parts)
    {
        auto image = layerImage (getWidth(), getHeight(), scale);
        juce::Graphics g (image);
        for (const auto part : parts)
            g.drawImageAt (layerFor (part, lightOn, scale), 0, 0);
        return image;
    };

    switch (layer)
    {
        case Layer::litBase:   return stack ({ Layer::under, Layer::litDots });
        case Layer::unlitBase: return stack ({ Layer::under, Layer::unlitDots });
        case Layer::litFace:   return stack ({ Layer::under, Layer::litDots, Layer::over });
        case Layer::unlitFace: return stack ({ Layer::under, Layer::unlitDots, Layer::over });
        case Layer::under:
        case Layer::unlitDots:
        case Layer::litDots:
        case Layer::over:
        case Layer::count:
            break;
    }
    return drawLayer (layer, lightOn, scale);
}

juce::Rectangle<int> KorvexThdMeter::barBand (const Layout& l) const noexcept
{
    // The bar's rows, with room for its rim's antialiasing.
    const auto top = (int) std::floor (l.barY - 1.0f);
    const auto bottom = (int) std::ceil (l.barY + l.barHeight + 1.0f);
    return { 0, top, getWidth(), juce::jmax (0, bottom - top) };
}

void KorvexThdMeter::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // What a step changes is the lit dots, the bar's fill and the figure. The rest comes from
    // pictures made once per size, light and scale (laid over the window's background when the
    // meter has a backdrop): the meter with its dots lit and unlit, and for the bar's rows the
    // same without the rims and glass, which go over the fill.
    const auto l = layout();
    const auto scale = korvex::physicalScale (g);
    const auto ledColour = currentLedColour();

    const auto boundary = litBoundary (l, litDotsFor (smoothedThd, powerOn, segmentCount));
    const auto paintSides = [&] (Layer litSide, Layer unlitSide)
    {
        if (boundary > 0)
        {
            juce::Graphics::ScopedSaveState save (g);
            g.reduceClipRegion (0, 0, boundary, getHeight());
            backdrop.paintUnder (g, *this, layerFor (litSide, powerOn, scale), layers[(size_t) litSide].key, scale);
        }
        if (boundary < getWidth())
        {
            juce::Graphics::ScopedSaveState save (g);
            g.reduceClipRegion (boundary, 0, getWidth() - boundary, getHeight());
            backdrop.paintUnder (g, *this, layerFor (unlitSide, powerOn, scale), layers[(size_t) unlitSide].key,
                                 scale);
        }
    };

    const auto bar = barBand (l);
    {
        juce::Graphics::ScopedSaveState save (g);
        g.excludeClipRegion (bar);
        paintSides (Layer::litFace, Layer::unlitFace);
    }

    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (bar);
        if (! g.isClipEmpty())
        {
            paintSides (Layer::litBase, Layer::unlitBase);

            if (powerOn && smoothedThd > 0.002f)
            {
                const auto fillWidth = juce::jmax (smoothedThd * l.barWidth, 0.0f);
                g.setGradientFill (juce::ColourGradient (juce::Colour (KorvexColours::ledCyan), 8.0f, l.barY,
                                                         ledColour, 8.0f + fillWidth, l.barY, false));
                g.fillRoundedRectangle (juce::Rectangle<float> (8.0f, l.barY, fillWidth, l.barHeight),
                                        l.barHeight / 2.0f);
                g.setColour (juce::Colour (0x26FFFFFF));
                g.fillRoundedRectangle (juce::Rectangle<float> (8.0f, l.barY, fillWidth, 0.4f * l.barHeight),
                                        0.3f * l.barHeight);
            }

            korvex::drawAtScale (g, layerFor (Layer::over, powerOn, scale), scale);
        }
    }

    // Percentage, right of the pill, where nothing else is drawn over it.
    if (g.clipRegionIntersects (l.valueArea))
    {
        const auto shown = powerOn ? smoothedThd : 0.0f;
        g.setColour (ledColour.withAlpha (illuminationLevel()));
        g.setFont (juce::Font (l.valueFontHeight, juce::Font::bold));
        g.drawFittedText (juce::String (shown * 100.0f, 1) + "%", l.valueArea, juce::Justification::centred, 1);
    }
}
} // namespace korvex

/*
 * Shared helpers for the look-and-feel tests. ReferenceLcg predicts the generator's output
 * independently of JUCE, so a test can expect each speck before it is drawn. RecordingContext
 * still renders every call through the software renderer while logging one-pixel fills, paths,
 * image draws and fonts, so a test can check both the pixels and the calls. render, sameImage,
 * channelDistance and brightness build images and compare them.
 */
#pragma once

#include "LookAndFeel/KorvexLookAndFeel.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace korvex::laftest
{
// The generator as the drawing code is meant to use it, written out independently of JUCE:
// a 48-bit LCG, 32-bit outputs from bits 16 ... 47.
class ReferenceLcg
{
public:
    // A negative seed such as -1794047744 keeps its two's-complement bits, and the first step
    // masks the state down to 48 bits.
    explicit ReferenceLcg (int64_t seedValue) : seed ((uint64_t) seedValue) {}

    int32_t nextInt()
    {
        // Unsigned arithmetic wraps modulo 2^64 without undefined behaviour, and the mask then
        // keeps the low 48 bits.
        seed = (seed * 0x5DEECE66DULL + 11ULL) & ((1ULL << 48) - 1);
        // Takes bits 16 to 47. Going through uint32 first turns values above 2^31 into negative
        // ints.
        return (int32_t) (uint32_t) (seed >> 16);
    }

    float nextFloat()
    {
        // The int is read as unsigned over 2^32. Float rounding can carry values near the top up
        // to 1.0, so the result is capped at 1 - 2^-23 to stay below one.
        const auto v = (float) (uint32_t) nextInt() / 4294967296.0f;
        return std::fmin (v, 1.0f - 1.0f / 8388608.0f);
    }

    // Uses bit 30 of one int, so a bool costs exactly one step.
    bool nextBool() { return (nextInt() & (1 << 30)) != 0; }

private:
    uint64_t seed;
};

// A software renderer that also notes every one-pixel rectangle fill and every small ellipse
// (fillEllipse arrives here as a path), with the colour in force, so tests can check the
// seeded textures speck by speck.
class RecordingContext : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Fill
    {
        juce::Rectangle<float> area;
        juce::Colour colour;
    };

    explicit RecordingContext (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    using juce::LowLevelGraphicsSoftwareRenderer::fillRect;

    void setFill (const juce::FillType& f) override
    {
        // Gradient and image fills are recorded with the default Colour, not with any colour taken
        // from them.
        currentColour = f.isColour() ? f.colour : juce::Colour();
        LowLevelGraphicsSoftwareRenderer::setFill (f);
    }

    void fillRect (const juce::Rectangle<float>& r) override
    {
        // Only exact 1 × 1 rectangles count as specks; larger fills pass through unrecorded.
        if (r.getWidth() == 1.0f && r.getHeight() == 1.0f)
            pixelFills.push_back ({ r, currentColour });

        LowLevelGraphicsSoftwareRenderer::fillRect (r);
    }

    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override
    {
        const auto b = p.getBounds().transformedBy (t);
        // Paths under 1.5 units on both sides count as small, which is where specks drawn as
        // ellipses land. Every other path goes to pathFills.
        if (b.getWidth() < 1.5f && b.getHeight() < 1.5f)
            smallPathFills.push_back ({ b, currentColour });
        else
            pathFills.push_back ({ b, currentColour });

        LowLevelGraphicsSoftwareRenderer::fillPath (p, t);
    }

    void drawImage (const juce::Image& im, const juce::AffineTransform& t) override
    {
        // Records where the image lands: its own bounds mapped through the transform. The knob
        // test compares this area with the expected frame box.
        imageDraws.push_back ({ juce::Rectangle<float> ((float) im.getWidth(), (float) im.getHeight()).transformedBy (t),
                                currentColour });
        LowLevelGraphicsSoftwareRenderer::drawImage (im, t);
    }

    void setFont (const juce::Font& f) override
    {
        fonts.push_back (f);
        LowLevelGraphicsSoftwareRenderer::setFont (f);
    }

    // Each list keeps the order in which the calls arrived, and pixel-fill index i matches the
    // i-th speck drawn.
    std::vector<Fill> pixelFills, smallPathFills, pathFills, imageDraws;
    std::vector<juce::Font> fonts;

private:
    juce::Colour currentColour;
};

inline juce::Image render (int w, int h, juce::Colour background, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (background);
    draw (g);
    return image;
}

inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    // Images of different sizes never match.
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

inline int channelDistance (juce::Colour a, juce::Colour b)
{
    // The largest of the three per-channel differences; alpha is ignored.
    return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()));
}

inline float brightness (juce::Colour c) { return ((float) c.getRed() + (float) c.getGreen() + (float) c.getBlue()) / 3.0f; }
} // namespace korvex::laftest

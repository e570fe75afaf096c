/*
 * Draws and saves the pieces the panel renderers share: editor geometry rounded the way the editor
 * places its children, a seeded brushed-metal texture, printed legends, screws, bevels, machined
 * openings, knob scales and PNG output. Geometry comes from the panel layout code, and each
 * panel's whole-pixel screen area is paired with its image size as a PanelMapping. The texture
 * depends only on its arguments and draws the same streaks at every density. An opening is shaded
 * on the plate with drawOpeningWall and then made transparent with cutOpenings, which edits the
 * finished image's pixels. writePng is the one function here that writes files.
 */
#include "ArtCommon.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>

#include <png.h>
#include <vector>

namespace korvex::KorvexArt
{
EditorGeometry editorGeometry()
{
    using namespace KorvexPanelLayout;
    // Areas are computed in float at the fixed editor size; children and panel mappings are both
    // derived from them.
    const auto areas = computeAreas ((float) editorWidth, (float) editorHeight);
    auto c = computeChildren (areas);

    // Children sit at whole-pixel bounds; the openings follow those, not the unrounded ones.
    for (auto* r : { &c.readoutDisplay, &c.inputKnob, &c.outputKnob, &c.attackKnob, &c.releaseKnob,
                     &c.ratioSelector, &c.scCutoffKnob, &c.scCutoffCaption, &c.hzDisplay, &c.vuMeter,
                     &c.meterModeSelector, &c.thdScope, &c.thdMeter, &c.clipDriveKnob, &c.clipDriveCaption,
                     &c.clipButton, &c.limitButton, &c.inputCaption, &c.outputCaption, &c.attackCaption,
                     &c.releaseCaption, &c.powerButton, &c.powerLed, &c.monogram })
        *r = toBounds (*r).toFloat();

    EditorGeometry g;
    g.children = c;
    // Each mapping pairs the panel's rounded screen area with its density-1 image size, so sx and
    // sy are image pixels per screen pixel.
    g.top = { toBounds (areas.topArea), topStripW, topStripH };
    g.front = { toBounds (areas.leftPanelArea), frontPanelW, frontPanelH };
    g.bezel = { toBounds (areas.rightPanelArea), meterBezelW, meterBezelH };
    g.bottom = { toBounds (areas.bottomArea), bottomStripW, bottomStripH };
    return g;
}

float knobBodyRadiusOnScreen (Rectangle<float> b)
{
    // Half the smaller side less 2, never below zero; 137 x 137 bounds give r = 66.5 and a body
    // radius of 1.98 × 66.5 × 93/300 ≈ 40.8 screen pixels.
    const float r = std::min (std::max (b.getWidth() - 4.0f, 0.0f), std::max (b.getHeight() - 4.0f, 0.0f)) * 0.5f;
    return 1.98f * r * knobSkirtFraction;
}

Image brushedMetal (int w, int h, Colour base, juce::int64 seed, float streak, bool withAlpha, int density)
{
    // A density of 0 or less is treated as 1.
    const int k = std::max (density, 1);
    // The image is not cleared because every pixel is written below.
    Image img (withAlpha ? Image::ARGB : Image::RGB, w * k, h * k, false);
    juce::Random rng (seed);
    // The finer grain of the denser versions comes from a stream of its own, so the streaks and
    // bands (drawn from rng) are the same at every density.
    juce::Random fineRng (seed ^ 0x5EED2A7);
    const int blur = 64;
    // noise holds w + 64 samples so the 64-wide window can slide across all w columns; line
    // receives one window mean per column.
    std::vector<float> noise ((size_t) (w + blur)), line ((size_t) w);

    const float br = base.getFloatRed(), bg = base.getFloatGreen(), bb = base.getFloatBlue();
    Image::BitmapData data (img, Image::BitmapData::writeOnly);
    auto shade = [&] (int x, int y, float level)
    {
        // The level scales each base channel, clamped to 0 ... 1; alpha is always opaque, so
        // withAlpha only chooses the image format.
        const auto c = Colour::fromFloatRGBA (clamp01 (br * level), clamp01 (bg * level), clamp01 (bb * level), 1.0f);
        data.setPixelColour (x, y, c);
    };

    // rowDrift is smoothed from row to row (0.8 old, 0.2 new), which makes bands span several
    // rows.
    float rowDrift = 0.0f;
    for (int y = 0; y < h; ++y)
    {
        // Per row, rng is consumed in a fixed order: w + 64 noise values, the drift, the band
        // jitter, then w grain values; every density keeps this order, so the same seed gives the
        // same streaks.
        for (auto& n : noise)
            n = rng.nextFloat() - 0.5f;

        // Running mean: streaks that fade in and out along the brushing direction.
        float acc = 0.0f;
        for (int i = 0; i < blur; ++i)
            acc += noise[(size_t) i];
        for (int x = 0; x < w; ++x)
        {
            // line[x] is the mean of noise[x] ... noise[x + 63]; the window then slides one step
            // by adding the next sample and dropping the first.
            line[(size_t) x] = acc / (float) blur;
            acc += noise[(size_t) (x + blur)] - noise[(size_t) x];
        }

        // Neighbouring rows are related: the brush leaves bands a few pixels high.
        rowDrift = 0.8f * rowDrift + 0.2f * (rng.nextFloat() - 0.5f);
        // The band level is independent jitter of ±0.0175 plus 0.09 times the smoothed drift;
        // drift must be updated first.
        const float rowLevel = (rng.nextFloat() - 0.5f) * 0.035f + rowDrift * 0.09f;

        if (k == 1)
        {
            for (int x = 0; x < w; ++x)
            {
                const float fine = (rng.nextFloat() - 0.5f) * 0.02f;
                shade (x, y, 1.0f + streak * (line[(size_t) x] * 2.6f + rowLevel) + fine);
            }
            continue;
        }

        // Denser: the same streaks, sampled between their 1x positions, and the same band over
        // k rows; the fine grain is drawn per output pixel.
        for (int x = 0; x < w; ++x)
            rng.nextFloat(); // the 1x grain, skipped: keeps the streaks of later rows in step
        for (int sy = 0; sy < k; ++sy)
            for (int x = 0; x < w * k; ++x)
            {
                // Maps the centre of output column x back to 1x columns: k = 2, x = 3 gives at =
                // 1.25, blending line[1] and line[2] with t = 0.25; x = 0 gives -0.25, clamped to
                // 0.
                const float at = juce::jlimit (0.0f, (float) (w - 1), ((float) x + 0.5f) / (float) k - 0.5f);
                const int i0 = (int) at;
                const int i1 = std::min (i0 + 1, w - 1);
                const float t = at - (float) i0;
                const float streakLevel = line[(size_t) i0] + (line[(size_t) i1] - line[(size_t) i0]) * t;
                const float fine = (fineRng.nextFloat() - 0.5f) * 0.02f;
                // All k output rows of a 1x row share its band and streaks; only the grain
                // differs.
                shade (x, y * k + sy, 1.0f + streak * (streakLevel * 2.6f + rowLevel) + fine);
            }
    }
    return img;
}

void drawBevelEdge (Graphics& g, const juce::Path& outline, float width)
{
    // The gradient runs across the outline's bounding box from its top-left to its bottom-right
    // corner.
    const auto b = outline.getBounds();
    // Lit upper-left chamfer, shaded lower-right one.
    g.setGradientFill (juce::ColourGradient (Colour (0x59FFFFFF), b.getX(), b.getY(), Colour (0x73000000),
                                             b.getRight(), b.getBottom(), false));
    // The wide stroke is centred on the outline; a 1 px dark line is then drawn along its middle.
    g.strokePath (outline, juce::PathStrokeType (width));
    g.setColour (Colour (0x8C000000));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

void drawPrinted (Graphics& g, const juce::String& text, Rectangle<float> area, float height,
                  juce::Justification just, Colour ink, bool bold, float kerning)
{
    g.setFont (juce::Font (height, bold ? juce::Font::bold : juce::Font::plain).withExtraKerningFactor (kerning));
    // A hair of shadow under the ink keeps it legible on bright brushing.
    g.setColour (Colour (0x40000000));
    // The shadow is drawn first, so the ink covers it and only its lower 0.8 px shows.
    g.drawText (text, area.translated (0.0f, 0.8f), just, false);
    g.setColour (ink);
    g.drawText (text, area, just, false);
}

void drawScrew (Graphics& g, Point<float> c, float r, float slotAngle)
{
    // Countersink shadow.
    g.setGradientFill (juce::ColourGradient (Colour (0x99000000), c.x, c.y, Colour (0x00000000), c.x,
                                             c.y + r * 1.45f, true));
    // A radial shadow of radius 1.45 r, shifted 0.12 r down, so it shows more below the head than
    // above.
    g.fillEllipse (c.x - r * 1.45f, c.y - r * 1.45f + r * 0.12f, r * 2.9f, r * 2.9f);

    // Head.
    juce::ColourGradient head (Colour (0xFFD5D8DC), c.x - r * 0.45f, c.y - r * 0.55f, Colour (0xFF3A3D42),
                               c.x + r * 0.6f, c.y + r * 0.75f, true);
    // A radial gradient from a point up and left of the centre, going from bright to dark, with a
    // mid-grey stop at 0.45.
    head.addColour (0.45, Colour (0xFF9EA3A9));
    g.setGradientFill (head);
    g.fillEllipse (c.x - r, c.y - r, 2 * r, 2 * r);
    g.setColour (Colour (0xB3000000));
    // The rim is at least 0.8 px wide, even on small screws.
    g.drawEllipse (c.x - r, c.y - r, 2 * r, 2 * r, std::max (0.8f, r * 0.08f));

    // Cross recess, with its lit lower walls.
    const float len = r * 0.62f, wid = r * 0.2f;
    for (int k = 0; k < 2; ++k)
    {
        // The second slot is turned a quarter turn from the first, which makes the cross.
        const float a = slotAngle + (float) k * juce::MathConstants<float>::halfPi;
        juce::Path slot;
        // Built lying flat around the origin, then rotated and moved onto the screw centre.
        slot.addRoundedRectangle (-len, -wid * 0.5f, 2 * len, wid, wid * 0.4f);
        slot.applyTransform (juce::AffineTransform::rotation (a).translated (c.x, c.y));
        g.setColour (Colour (0x40FFFFFF));
        // A pale copy is drawn 0.07 r lower first; the dark slot then covers all of it but a thin
        // lower edge.
        g.fillPath (slot, juce::AffineTransform::translation (0.0f, r * 0.07f));
        g.setColour (Colour (0xE6101113));
        g.fillPath (slot);
    }
}

void drawOpeningWall (Graphics& g, const juce::Path& opening, float wall)
{
    const auto b = opening.getBounds().expanded (wall);
    // Wall facing down (top edge of the hole) is in shadow, the one facing up catches light.
    juce::ColourGradient grad (Colour (0xF0050506), b.getX(), b.getY(), Colour (0xC05A5E66), b.getX(),
                               b.getBottom(), false);
    grad.addColour (0.55, Colour (0xE0121316));
    g.setGradientFill (grad);
    // A stroke of 2 × wall straddles the path: one wall width lies outside the opening and one
    // inside, and cutting the opening afterwards leaves only the outer band.
    g.strokePath (opening, juce::PathStrokeType (wall * 2.0f));
    // Polished lip where the cut meets the face.
    juce::Path lip;
    // The lip is the outline of that band, stroked thinly, so it traces both of the band's edges.
    juce::PathStrokeType (wall * 2.0f).createStrokedPath (lip, opening);
    g.setColour (Colour (0x26FFFFFF));
    g.strokePath (lip, juce::PathStrokeType (0.9f));
}

void cutOpenings (Image& img, const juce::Path& openings)
{
    // The mask is cleared to zero; filling the path gives an anti-aliased coverage of 0 ... 255
    // per pixel.
    Image mask (Image::SingleChannel, img.getWidth(), img.getHeight(), true);
    {
        Graphics mg (mask);
        mg.setColour (juce::Colours::white);
        mg.fillPath (openings);
    }
    Image::BitmapData m (mask, Image::BitmapData::readOnly);
    Image::BitmapData d (img, Image::BitmapData::readWrite);
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
        {
            const int cover = *m.getPixelPointer (x, y);
            if (cover == 0)
                continue;
            auto* p = reinterpret_cast<juce::PixelARGB*> (d.getPixelPointer (x, y));
            // Cover 255 zeroes the pixel, and partial cover scales its premultiplied components
            // down so edges fade; the cast expects img to be an ARGB image.
            p->multiplyAlpha (255 - cover);
        }
}

void drawKnobScale (Graphics& g, Point<float> c, float inner, float tickLen, float labelR, float textH,
                    const std::vector<ScaleMark>& marks, int minorTicks, float aspectY)
{
    auto at = [&] (float pos, float rad)
    {
        const float a = knobAngle (pos);
        // sin gives x and -cos gives y because angles run clockwise from straight up; aspectY
        // squashes the circle into an ellipse.
        return Point<float> (c.x + rad * std::sin (a), c.y - rad * std::cos (a) * aspectY);
    };

    const Colour ink (0xFFD8D9D3);
    g.setColour (ink.withAlpha (0.55f));
    // The bound is inclusive, so there are minorTicks + 1 ticks: 10 gives positions 0, 0.1 ... 1,
    // and the ends sit at 225 and 495 degrees.
    for (int i = 0; i <= minorTicks; ++i)
    {
        const float p = (float) i / (float) minorTicks;
        g.drawLine ({ at (p, inner), at (p, inner + tickLen * 0.55f) }, std::max (1.0f, tickLen * 0.16f));
    }

    // The sweep's rail, just inside the ticks.
    juce::Path rail;
    // The rail is a 91-point polyline along the whole sweep, drawn just inside the ticks.
    const int steps = 90;
    for (int i = 0; i <= steps; ++i)
    {
        const auto p = at ((float) i / (float) steps, inner - tickLen * 0.18f);
        if (i == 0)
            rail.startNewSubPath (p);
        else
            rail.lineTo (p);
    }
    g.setColour (ink.withAlpha (0.35f));
    g.strokePath (rail, juce::PathStrokeType (std::max (0.8f, tickLen * 0.1f)));

    for (const auto& m : marks)
    {
        g.setColour (ink);
        // Major ticks run from the rail out past the minor ticks to inner + tickLen.
        g.drawLine ({ at (m.position, inner - tickLen * 0.18f), at (m.position, inner + tickLen) },
                    std::max (1.3f, tickLen * 0.24f));
        if (m.text.isNotEmpty())
        {
            const auto p = at (m.position, labelR);
            // The label box is 5 text heights wide and 1.2 high, centred on the label point.
            drawPrinted (g, m.text, { p.x - textH * 2.5f, p.y - textH * 0.6f, textH * 5.0f, textH * 1.2f }, textH,
                         juce::Justification::centred, ink, true, 0.02f);
        }
    }
}

bool writePng (const Image& img, const juce::File& file)
{
    // libpng directly, at its strongest compression: the filmstrip alone is 128 frames.
    file.deleteFile();
    // "wb" creates the file again after the delete.
    FILE* fp = std::fopen (file.getFullPathName().toRawUTF8(), "wb");
    if (fp == nullptr)
        return false;
    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png != nullptr ? png_create_info_struct (png) : nullptr;
    // libpng jumps back here on an error; setjmp is reached only when both structs exist, and
    // cleanup also accepts null structs.
    if (info == nullptr || setjmp (png_jmpbuf (png)))
    {
        png_destroy_write_struct (&png, &info);
        std::fclose (fp);
        return false;
    }
    png_init_io (png, fp);
    png_set_compression_level (png, 9);
    png_set_filter (png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    const bool alpha = img.hasAlphaChannel();
    const int w = img.getWidth(), h = img.getHeight(), channels = alpha ? 4 : 3;
    png_set_IHDR (png, info, (png_uint_32) w, (png_uint_32) h, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                  PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info (png, info);

    // A single row buffer is reused for every row, with 3 or 4 bytes per pixel to match the colour
    // type.
    std::vector<png_byte> row ((size_t) (w * channels));
    const Image::BitmapData data (img, Image::BitmapData::readOnly);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const auto c = data.getPixelColour (x, y); // un-premultiplied
            auto* p = row.data() + x * channels;
            p[0] = c.getRed();
            p[1] = c.getGreen();
            p[2] = c.getBlue();
            if (alpha)
                p[3] = c.getAlpha();
        }
        png_write_row (png, row.data());
    }
    png_write_end (png, info);
    png_destroy_write_struct (&png, &info);
    // Returns true only when closing the file succeeds, which is where buffered bytes are flushed.
    return std::fclose (fp) == 0;
}
} // namespace korvex::KorvexArt

#include "ArtCommon.h"

#include <cmath>

namespace korvex::KorvexArt
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float frameSize = 300.0f;
constexpr float centre = 150.0f;

// Light from the upper left, a little above the panel.
const float lightX = -0.52f, lightY = -0.854f; // unit vector towards the light, screen axes (y down)

constexpr float skirtR = 93.0f;  // outer edge of the knurled skirt
constexpr float capR = 73.0f;    // spun aluminium cap
constexpr float capBevel = 4.5f; // polished chamfer at the cap's edge
constexpr int flutes = 40;

float segmentDistance (float px, float py, float ax, float ay, float bx, float by)
{
    const float vx = bx - ax, vy = by - ay;
    const float t = clamp01 (((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy));
    const float dx = px - (ax + t * vx), dy = py - (ay + t * vy);
    return std::sqrt (dx * dx + dy * dy);
}

struct Rgb
{
    float r, g, b;
};
Rgb mix (Rgb a, Rgb b, float t) { return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t }; }
} // namespace

Rgba shadeKnob (float px, float py, float angle, float pixel)
{
    const float x = px - centre, y = py - centre;
    const float d = std::sqrt (x * x + y * y);

    // Soft contact shadow, cast down and to the right.
    const float sx = x - 5.0f, sy = y - 10.0f;
    const float sd = std::sqrt (sx * sx + sy * sy);
    const float shadowA = 0.62f * (1.0f - smoothstep (skirtR - 14.0f, skirtR + 22.0f, sd));

    const float bodyCover = clamp01 ((skirtR - d) / pixel + 0.5f);
    if (bodyCover <= 0.0f)
        return { 0, 0, 0, shadowA };

    const float inv = d > 0.001f ? 1.0f / d : 0.0f;
    const float ux = x * inv, uy = y * inv;
    const float phi = std::atan2 (x, -y); // clockwise from up

    Rgb col;

    // Knurled skirt: flutes that turn with the knob, each flank catching the light in turn.
    {
        const float rel = phi - angle;
        const float wave = std::sin ((float) flutes * rel);
        const float tilt = 0.55f * wave;
        const float fx = ux * std::cos (tilt) - uy * std::sin (tilt);
        const float fy = ux * std::sin (tilt) + uy * std::cos (tilt);
        const float facing = fx * lightX + fy * lightY;
        const float ridge = 0.5f + 0.5f * std::cos ((float) flutes * rel);
        const float slope = clamp01 ((d - capR) / (skirtR - capR)); // 0 at the top of the skirt
        float v = (0.075f + 0.11f * std::max (facing, 0.0f) + 0.03f * (1.0f - slope)) * (0.55f + 0.45f * ridge);
        v += 0.42f * std::pow (std::max (facing, 0.0f), 10.0f) * ridge;
        // Rounded outer edge falls away into shadow.
        v *= 1.0f - 0.45f * smoothstep (skirtR - 4.0f, skirtR, d);
        col = { v * 0.97f, v, v * 1.05f };
    }

    // Dark seam between skirt and cap.
    const float seam = 1.0f - smoothstep (capR + 0.2f, capR + 2.2f, d);
    col = mix (col, { 0.02f, 0.02f, 0.025f }, seam * 0.85f);

    // Spun aluminium cap.
    const float capCover = clamp01 ((capR - d) / pixel + 0.5f);
    if (capCover > 0.0f)
    {
        Rgb cap;
        const float facing = ux * lightX + uy * lightY;
        if (d > capR - capBevel)
        {
            // Polished chamfer: bright towards the light, dark away from it.
            float v = 0.42f + 0.5f * std::pow (std::max (facing, 0.0f), 1.6f) - 0.26f * std::max (-facing, 0.0f);
            cap = { v, v * 1.005f, v * 1.02f };
        }
        else
        {
            // Concentric machining grooves reflect along the axis through the light.
            const float phiL = std::atan2 (lightX, -lightY);
            const float axis = std::abs (std::cos (phi - phiL));
            const float sheen = std::pow (axis, 7.0f);
            // Turning marks: coarse enough to survive the knob being drawn at half size.
            const float rings = 0.014f * std::sin (d * 0.61f + 1.3f) + 0.008f * std::sin (d * 0.23f);
            const float towardLight = (x * lightX + y * lightY) / capR;
            float v = 0.33f + 0.26f * sheen * (0.35f + 0.65f * d / capR) + rings + 0.06f * towardLight;
            v -= 0.05f * (1.0f - d / capR) * (1.0f - sheen); // very slight dish
            cap = { v * 0.985f, v, v * 1.03f };
        }

        // Engraved pointer line, filled with ivory paint.
        const float dx = std::sin (angle), dy = -std::cos (angle);
        const float dist = segmentDistance (x, y, dx * 14.0f, dy * 14.0f, dx * (capR - 9.0f), dy * (capR - 9.0f));
        const float groove = clamp01 ((5.2f - dist) / pixel + 0.5f);
        const float paint = clamp01 ((3.4f - dist) / pixel + 0.5f);
        cap = mix (cap, { 0.06f, 0.06f, 0.065f }, groove * 0.8f);
        cap = mix (cap, { 0.95f, 0.92f, 0.83f }, paint);

        col = mix (col, cap, capCover);
    }

    // A dot of ivory on the skirt's top edge repeats the pointer for a glance from the side.
    {
        const float dx = std::sin (angle), dy = -std::cos (angle);
        const float mx = dx * (capR + 10.0f), my = dy * (capR + 10.0f);
        const float dd = std::sqrt ((x - mx) * (x - mx) + (y - my) * (y - my));
        col = mix (col, { 0.9f, 0.87f, 0.78f }, clamp01 ((3.2f - dd) / pixel + 0.5f));
    }

    // Composite the body over its shadow (premultiplied).
    const float a = bodyCover + shadowA * (1.0f - bodyCover);
    return { col.r * bodyCover, col.g * bodyCover, col.b * bodyCover, a };
}

Image renderKnobStrip (int density)
{
    const int frames = 128, size = (int) frameSize * density;
    const float pixel = 1.0f / (float) density;
    Image strip (Image::ARGB, size, size * frames, true);
    Image::BitmapData data (strip, Image::BitmapData::writeOnly);

    for (int f = 0; f < frames; ++f)
    {
        const float angle = knobAngle ((float) f / (float) (frames - 1));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const auto p = shadeKnob (((float) x + 0.5f) * pixel, ((float) y + 0.5f) * pixel, angle, pixel);
                // Quantise the faint shadow tail to zero: keeps the strip compressible.
                if (p.a < 1.5f / 255.0f)
                    continue;
                auto* px = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, f * size + y));
                px->setARGB ((juce::uint8) juce::roundToInt (p.a * 255.0f),
                             (juce::uint8) juce::roundToInt (std::min (p.r, p.a) * 255.0f),
                             (juce::uint8) juce::roundToInt (std::min (p.g, p.a) * 255.0f),
                             (juce::uint8) juce::roundToInt (std::min (p.b, p.a) * 255.0f));
            }
    }
    return strip;
}

// Two frames of a chrome bat-handle toggle switch seen from the front: lever down (off) and up (on).
Image renderPowerToggle (int density)
{
    Image img (Image::ARGB, 300 * density, 600 * density, true);
    Graphics g (img);
    if (density != 1)
        g.addTransform (juce::AffineTransform::scale ((float) density));

    for (int frame = 0; frame < 2; ++frame)
    {
        Graphics::ScopedSaveState save (g);
        g.setOrigin (0, frame * 300);
        g.reduceClipRegion (0, 0, 300, 300);
        const float cx = 150.0f, cy = 150.0f;
        const bool up = frame == 1;

        // Shadow of the mounting nut on the panel.
        g.setGradientFill (juce::ColourGradient (Colour (0x9A000000), cx + 6, cy + 10, Colour (0x00000000), cx + 6,
                                                 cy + 10 + 108, true));
        g.fillEllipse (cx + 6 - 108, cy + 10 - 108, 216, 216);

        // Engraved escutcheon ring.
        {
            juce::ColourGradient ring (Colour (0xFF8B9097), cx - 48, cy - 84, Colour (0xFF1C1E22), cx + 48, cy + 90,
                                       false);
            ring.addColour (0.5, Colour (0xFF4A4E55));
            g.setGradientFill (ring);
            g.fillEllipse (cx - 94, cy - 94, 188, 188);
            g.setColour (Colour (0xCC000000));
            g.drawEllipse (cx - 94, cy - 94, 188, 188, 2.4f);
            g.setColour (Colour (0xFF2A2D32));
            g.fillEllipse (cx - 80, cy - 80, 160, 160);
        }

        // Hex nut, chromed.
        {
            juce::Path hex;
            for (int i = 0; i < 6; ++i)
            {
                const float a = pi / 6.0f + (float) i * pi / 3.0f;
                const juce::Point<float> p (cx + 72.0f * std::cos (a), cy + 72.0f * std::sin (a));
                if (i == 0)
                    hex.startNewSubPath (p);
                else
                    hex.lineTo (p);
            }
            hex.closeSubPath();
            juce::ColourGradient chrome (Colour (0xFFF2F4F6), cx - 50, cy - 55, Colour (0xFF2B2E33), cx + 45, cy + 60,
                                         false);
            chrome.addColour (0.35, Colour (0xFFA9AEB5));
            chrome.addColour (0.55, Colour (0xFF5C6168));
            chrome.addColour (0.7, Colour (0xFFC7CBD0));
            g.setGradientFill (chrome);
            g.fillPath (hex);
            g.setColour (Colour (0xB3000000));
            g.strokePath (hex, juce::PathStrokeType (2.0f));
            // Flat washer face inside the nut.
            juce::ColourGradient face (Colour (0xFFCDD1D6), cx - 36, cy - 48, Colour (0xFF3F434A), cx + 36, cy + 48,
                                       false);
            g.setGradientFill (face);
            g.fillEllipse (cx - 48, cy - 48, 96, 96);
            g.setColour (Colour (0x99000000));
            g.drawEllipse (cx - 48, cy - 48, 96, 96, 1.8f);
            // Threaded bushing.
            g.setColour (Colour (0xFF141517));
            g.fillEllipse (cx - 32, cy - 32, 64, 64);
            for (int i = 0; i < 4; ++i)
            {
                const float rr = 30.0f - (float) i * 3.5f;
                g.setColour (Colour (i % 2 == 0 ? 0x40FFFFFF : 0x66000000));
                g.drawEllipse (cx - rr, cy - rr, 2 * rr, 2 * rr, 1.2f);
            }
        }

        // Lever: a tapered chrome bat, foreshortened, pointing up (on) or down (off).
        const float dir = up ? -1.0f : 1.0f;
        const float tipY = cy + dir * 106.0f;
        auto leverPath = [&] (float ox, float oy)
        {
            juce::Path p;
            p.startNewSubPath (cx - 20 + ox, cy + oy);
            p.lineTo (cx - 14 + ox, tipY - dir * 10 + oy);
            p.lineTo (cx + 14 + ox, tipY - dir * 10 + oy);
            p.lineTo (cx + 20 + ox, cy + oy);
            p.closeSubPath();
            p.addEllipse (cx - 20 + ox, cy - 20 + oy, 40, 40);
            p.addEllipse (cx - 24 + ox, tipY - 24 + oy, 48, 48);
            return p;
        };

        // Cast shadow, softened by stacking.
        for (int i = 0; i < 6; ++i)
        {
            g.setColour (Colour ((juce::uint8) 0, (juce::uint8) 0, (juce::uint8) 0, (juce::uint8) 24));
            const float o = 6.0f + (float) i * 2.0f;
            g.fillPath (leverPath (o * 0.7f, o * (up ? 0.55f : 1.25f)));
        }

        {
            juce::Path stem;
            stem.startNewSubPath (cx - 20, cy);
            stem.lineTo (cx - 14, tipY - dir * 10);
            stem.lineTo (cx + 14, tipY - dir * 10);
            stem.lineTo (cx + 20, cy);
            stem.closeSubPath();
            stem.addEllipse (cx - 20, cy - 20, 40, 40);
            juce::ColourGradient cyl (Colour (0xFF3A3E44), cx - 20, cy, Colour (0xFF2A2D31), cx + 20, cy, false);
            cyl.addColour (0.18, Colour (0xFFBFC4CA));
            cyl.addColour (0.32, Colour (0xFFFFFFFF));
            cyl.addColour (0.5, Colour (0xFF8E939A));
            cyl.addColour (0.78, Colour (0xFF50545B));
            cyl.addColour (0.9, Colour (0xFF9CA1A8));
            g.setGradientFill (cyl);
            g.fillPath (stem);
            g.setColour (Colour (0x80000000));
            g.strokePath (stem, juce::PathStrokeType (1.4f));
        }

        // Ball end.
        {
            juce::ColourGradient ball (Colour (0xFFFFFFFF), cx - 8, tipY - 10, Colour (0xFF33363B), cx + 18, tipY + 20,
                                       true);
            ball.addColour (0.25, Colour (0xFFD9DDE1));
            ball.addColour (0.6, Colour (0xFF7D8289));
            g.setGradientFill (ball);
            g.fillEllipse (cx - 24, tipY - 24, 48, 48);
            g.setColour (Colour (0x99000000));
            g.drawEllipse (cx - 24, tipY - 24, 42, 42, 1.4f);
            g.setColour (Colour (0xD9FFFFFF));
            g.fillEllipse (cx - 13, tipY - 15, 10, 7);
        }
    }
    return img;
}
} // namespace korvex::KorvexArt

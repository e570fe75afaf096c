/*
 * Draws a needle meter with three modes (input, gain reduction, output) above a strip of three
 * legend figures. The constructor joins the display clock, and each `advanceFrame` takes the
 * newest peaks from the feed reader. It then steps the ballistics toward a target chosen by mode
 * and power, and repaints only the needle's swept box, the legend columns whose text changed, or
 * the whole dial when power flips. `paint` lays the static face over the backdrop, then draws the
 * needle clipped to its own box and the legend. `shownDb`, `shownPowerOn` and `shownLegendTexts`
 * hold what was last painted, so `advanceFrame` compares against the screen and not against the
 * previous frame.
 */
#include "Meters/KorvexNeedleVU.h"

#include "LookAndFeel/KorvexLookAndFeel.h"
#include "Meters/MeterReading.h"
#include "Processor/KorvexAudioProcessor.h"

#include <cmath>

namespace korvex
{
namespace
{
// Alpha for ticks, labels, the needle's highlight line and the legend while power is off, so the
// dial reads dim but not blank.
constexpr float dimmedIllumination = 0.12f;
// The shrunk hub logo is made at this many times the physical pixels it covers, in `hubLogoFor`.
constexpr float hubLogoOversampling = 2.0f;

// One mode's breakpoint table. `dbs` and `angles` are parallel arrays of `size` entries, with
// angles in degrees. `dbs` is read as ascending, its first and last entries bounding the scale.
struct Scale
{
    const float* dbs;
    const float* angles;
    int size;
    float redFrom;      // ticks above this are red
    // The red arc runs from `arcStart` to `arcStart + arcSpan`, in scale units.
    float arcStart, arcSpan;
    // Whether labels above zero get a leading "+".
    bool plusPrefix;
};

// Gain reduction has 7 entries, red ticks above 18 and an arc from 18 to 24. Every other mode uses
// the level table with 8 entries, red above 0.5 and an arc from 1 to 3.
Scale scaleFor (int mode) noexcept
{
    if (mode == KorvexNeedleVU::gainReductionMode)
        return { KorvexNeedleVU::grDbs, KorvexNeedleVU::grAngles, 7, 18.0f, 18.0f, 6.0f, false };

    return { KorvexNeedleVU::levelDbs, KorvexNeedleVU::levelAngles, 8, 0.5f, 1.0f, 2.0f, true };
}

// Angle is measured from straight up, positive to the right; screen y grows downward, so the
// cosine term is subtracted. Angle 0 gives (cx, pivotY - radius), the top of the arc.
juce::Point<float> pointAt (float cx, float pivotY, float radius, float angle) noexcept
{
    return { cx + radius * std::sin (angle), pivotY - radius * std::cos (angle) };
}
} // namespace

// The legend starts from the feeds' latest values, so the first legend update compares against
// real figures rather than empty strings.
KorvexNeedleVU::KorvexNeedleVU (KorvexAudioProcessor& p, DisplayClock& c)
    : processor (p), clock (c), feedReader (p.meterFeeds), shownLegendTexts (legendTexts (p.meterFeeds.latest())),
      hubLogo (art->image ("monogramSilver"))
{
    setTitle ("Level meter");
    // The needle starts at rest, and `shownDb` matches it, so the first frame has no stale swept
    // area to repaint.
    ballistics.reset (restPosition (mode));
    shownDb = ballistics.position;
    shownPowerOn = isPowerOn();
    // Joins the clock last, once every field that `advanceFrame` reads is set.
    clock.add (*this);
}

KorvexNeedleVU::~KorvexNeedleVU()
{
    // A frame reads the processor and the needle state: leave the clock before either goes.
    clock.remove (*this);
}

std::unique_ptr<juce::AccessibilityHandler> KorvexNeedleVU::createAccessibilityHandler()
{
    // The needle's position in the current mode's scale units.
    return createReadingHandler (
        *this, [this] { return (double) ballistics.position; },
        [this]
        {
            // These ranges are the same limits `clampToTargetRange` applies, in steps of 0.1.
            return mode == gainReductionMode ? ReadingRange { { 0.0, 24.0 }, 0.1 }
                                             : ReadingRange { { -24.0, 3.0 }, 0.1 };
        });
}

juce::Image KorvexNeedleVU::loadHubLogo()
{
    // Decodes the 1x monogram file itself, not through the art library's named lookup used by the
    // constructor.
    return korvex::ArtLibrary::decode ("monogramSilver.png");
}

void KorvexNeedleVU::setHubLogo (const juce::Image& image)
{
    // A custom logo stops `hubLogoFor` from swapping in the library's scaled variant and from
    // sharing its shrunk copy under a common name.
    hubLogo = image;
    customHubLogo = true;
    repaint();
}

juce::Image KorvexNeedleVU::hubLogoFor (float scale)
{
    // Above 1x the built-in logo is taken at that scale for sharper edges; a custom logo is only
    // available at its own size.
    const auto source = scale > 1.0f && ! customHubLogo ? art->image ("monogramSilver", scale) : hubLogo;
    if (! source.isValid())
        return {};

    // The monogram is drawn a few dozen pixels wide. Shrunk once to twice the pixels it covers,
    // each frame's turned copy samples a small picture that stays in the cache, and the logo
    // keeps the crisp edges that the full-size art gives it.
    const auto area = hubLogoRectangle (dialGeometry(), hubLogo.getWidth(), hubLogo.getHeight());
    // For an area 30 by 20 at scale 2, the shrunk copy is 120 by 80 pixels; `jmax` keeps a zero
    // area from asking for an empty image.
    const auto width = juce::jmax (1, juce::roundToInt ((float) area.getWidth() * scale * hubLogoOversampling));
    const auto height = juce::jmax (1, juce::roundToInt ((float) area.getHeight() * scale * hubLogoOversampling));

    // The cached copy is reused only if it came from the same pixel data at the same size, so a
    // new custom logo or a scale change rebuilds it.
    if (shrunkHubLogo.isValid() && shrunkHubLogoSource.get() == source.getPixelData()
        && shrunkHubLogo.getWidth() == width && shrunkHubLogo.getHeight() == height)
        return shrunkHubLogo;

    const auto shrink = [&] { return korvex::shrunkTo (source, width, height); };
    // The built-in logo's shrunk copy is shared by a name holding size and scale; a custom one is
    // kept private, as that name would not identify its pixels.
    shrunkHubLogo = customHubLogo ? shrink()
                                  : art->rendered ("hubLogo " + juce::String (width) + "x" + juce::String (height)
                                                       + "@" + juce::String (scale),
                                                   shrink);
    shrunkHubLogoSource = source.getPixelData();
    return shrunkHubLogo;
}

void KorvexNeedleVU::setMode (int newMode)
{
    // Modes outside 0 to 2 are clamped. The needle resets to the new mode's rest rather than
    // sweeping from a value on the old scale, and the face is rebuilt because its scale changes.
    mode = juce::jlimit (0, 2, newMode);
    ballistics.reset (restPosition (mode));
    shownDb = ballistics.position;
    cacheDirty = true;
    repaint();
}

float KorvexNeedleVU::restPosition (int m) noexcept
{
    // Rest is the bottom of each scale: no reduction, or -24 dB of level.
    return m == gainReductionMode ? 0.0f : -24.0f;
}

float KorvexNeedleVU::clampToTargetRange (int m, float value) noexcept
{
    // A feed that is not a number would stick the needle for good: treat it as rest.
    if (std::isnan (value))
        return restPosition (m);

    // Gain reduction is held to 0 to 24 and every other mode to -24 to +3; a level of 5 becomes 3.
    return m == gainReductionMode ? juce::jlimit (0.0f, 24.0f, value) : juce::jlimit (-24.0f, 3.0f, value);
}

float KorvexNeedleVU::angleForValue (int m, float value) noexcept
{
    // Piecewise-linear interpolation between breakpoints. With entries -10 and -5 at -20 and -10
    // degrees, a value of -7.5 gives t = 0.5 and -15 degrees.
    const auto scale = scaleFor (m);
    const auto n = scale.size;
    const auto v = juce::jlimit (scale.dbs[0], scale.dbs[n - 1], value);
    // Starts at the last angle, kept when no segment's upper end reaches `v`.
    auto degrees = scale.angles[n - 1];

    for (int i = 0; i < n - 1; ++i)
    {
        if (v <= scale.dbs[i + 1])
        {
            const auto t = (v - scale.dbs[i]) / (scale.dbs[i + 1] - scale.dbs[i]);
            degrees = scale.angles[i] + t * (scale.angles[i + 1] - scale.angles[i]);
            break;
        }
    }

    // The result is in radians, the unit `pointAt` and the needle's rotation expect.
    return degrees * (juce::MathConstants<float>::pi / 180.0f);
}

int KorvexNeedleVU::legendStripHeight (int h) noexcept
{
    // Below 227 pixels the strip is 34 tall; above, it is 15% of the height capped at 44. So 240
    // gives 36 and 300 gives 44, and 227 itself gives 34, meeting the fixed size.
    return h < 227 ? 34 : juce::jmin (h * 15 / 100, 44);
}

juce::String KorvexNeedleVU::formatLegendValue (float value)
{
    // Values of -119 or below show as "--" rather than a figure.
    if (value <= -119.0f)
        return "--";

    auto text = juce::String (value, 1);
    // A value that rounds to zero, such as -0.04, reads "0.0" rather than "-0.0".
    return text == "-0.0" ? juce::String ("0.0") : text;
}

juce::Colour KorvexNeedleVU::needleColour (bool powerOn) noexcept
{
    // Hue and saturation stay the same either way; only brightness drops, from 244/255 to 61/255,
    // with power off.
    return juce::Colour::fromHSV (0.125f, 0.18032786f, (powerOn ? 244.0f : 61.0f) / 255.0f, 1.0f);
}

bool KorvexNeedleVU::isPowerOn() const noexcept
{
    // A missing power parameter counts as on.
    if (auto* power = processor.parameterState.getRawParameterValue (params::power.id))
        return power->load() > 0.5f;

    return true;
}

void KorvexNeedleVU::advanceFrame()
{
    // Power is read once, so the target and the repaint choice below agree for this frame.
    const auto powerOn = isPowerOn();
    const auto peaks = feedReader.take();

    // The legend holds the largest values since it last changed and shows them a few times a
    // second: figures that change every frame cannot be read, and each change costs a repaint.
    heldValues = framesSinceLegend == 0 ? peaks : MeterFeeds::largestOf (heldValues, peaks);
    // Counts frames since the last legend update; reaching `legendFramesPerUpdate` shows the held
    // values.
    ++framesSinceLegend;

    // With power off the target stays at rest, so the needle falls back under its ballistics.
    float target = restPosition (mode);

    if (powerOn)
    {
        // Any mode other than input and gain reduction follows the output feed.
        const auto feed = mode == inputMode           ? peaks.inputDb
                          : mode == gainReductionMode ? peaks.gainReductionDb
                                                      : peaks.outputDb;
        target = clampToTargetRange (mode, feed);
    }

    ballistics.step (target);
    // Stays false if the power branch returns early, so the clock keeps at least one more frame at
    // the full rate after a switch.
    settled = false;

    // Power changes the whole dial's light; otherwise only what moved is painted again.
    if (powerOn != shownPowerOn)
    {
        shownPowerOn = powerOn;
        shownDb = ballistics.position;
        repaint();
        return;
    }

    // Repaints only once the tip has moved at least `visibleTipTravel` physical pixels. `shownDb`
    // is left behind until then, so small steps add up instead of being lost.
    if (tipTravel (shownDb, ballistics.position) >= visibleTipTravel)
    {
        // The union covers both the old needle, to erase it, and the new one.
        repaint (needleArea (shownDb).getUnion (needleArea (ballistics.position)));
        shownDb = ballistics.position;
    }

    // Still only when velocity is zero and the position sits exactly on the target.
    const auto needleStill = ballistics.velocity == 0.0f && ballistics.position == target;

    if (framesSinceLegend >= legendFramesPerUpdate)
    {
        // Resetting to zero makes the next frame start a fresh hold from its own peaks.
        framesSinceLegend = 0;
        const auto heldTexts = legendTexts (heldValues);

        // Only a column whose text changed is repainted.
        for (int column = 0; column < 3; ++column)
            if (heldTexts[(size_t) column] != shownLegendTexts[(size_t) column])
                repaint (legendColumn (column));

        shownLegendTexts = heldTexts;
    }

    // The legend's figures do not keep the clock at its full rate: they change ten times a
    // second at most, counted in frames, which a clock at rest still advances in real time.
    settled = needleStill;
}

float KorvexNeedleVU::tipTravel (float fromValue, float toValue) const noexcept
{
    const auto d = dialGeometry();
    // Angle difference in radians times the needle length is the tip's arc in logical pixels;
    // `shownScale` turns it into physical pixels. For example, 0.01 rad, length 100 and scale 2
    // give 2 pixels.
    return std::abs (angleForValue (mode, toValue) - angleForValue (mode, fromValue)) * d.needleLength * shownScale;
}

juce::Rectangle<int> KorvexNeedleVU::needleArea (float value) const noexcept
{
    const auto d = dialGeometry();
    const auto tip = pointAt (d.cx, d.pivotY, d.needleLength, angleForValue (mode, value));
    // The hub's logo turns with the needle and may reach past the hub's rim.
    const auto hubReach = 1.3f * d.hubRadius;
    // The box reaches 1.3 hub radii around the pivot, so it covers the turning logo.
    const auto hub = juce::Rectangle<float> (d.cx - hubReach, d.pivotY - hubReach, 2.0f * hubReach, 2.0f * hubReach);
    // Spelled out: a union with the blade's box would ignore it when the needle stands upright or
    // lies flat, as a box without width or height counts as empty.
    return juce::Rectangle<float>::leftTopRightBottom (juce::jmin (hub.getX(), tip.x), juce::jmin (hub.getY(), tip.y),
                                                       juce::jmax (hub.getRight(), tip.x),
                                                       juce::jmax (hub.getBottom(), tip.y))
        .expanded (6.0f)
        .getSmallestIntegerContainer();
}

juce::Rectangle<int> KorvexNeedleVU::legendColumn (int column) const noexcept
{
    // Integer division can leave up to two pixels at the right outside every column; `paintLegend`
    // uses the same width.
    const auto cw = getWidth() / 3;
    const auto top = getHeight() - legendStripHeight (getHeight());
    return { column * cw, top, cw, getHeight() - top };
}

std::array<juce::String, 3> KorvexNeedleVU::legendTexts (const BlockPeaks& values)
{
    // The middle column shows minus the reduction, so 6 dB of reduction reads "-6.0".
    return { formatLegendValue (values.inputDb), formatLegendValue (0.0f - values.gainReductionDb),
             formatLegendValue (values.outputDb) };
}

void KorvexNeedleVU::resized()
{
    // The face is rebuilt for the new size on the next paint.
    cacheDirty = true;
}

KorvexNeedleVU::DialGeometry KorvexNeedleVU::dialGeometryFor (int width, int height) noexcept
{
    DialGeometry d;
    // The dial face excludes the legend strip and is inset 5 pixels on each side.
    d.face = { 0, 0, width, height - legendStripHeight (height) };
    d.fx = (float) d.face.getX() + 5.0f;
    d.fy = (float) d.face.getY() + 5.0f;
    d.fw = juce::jmax ((float) d.face.getWidth() - 10.0f, 0.0f);
    d.fh = juce::jmax ((float) d.face.getHeight() - 10.0f, 0.0f);
    d.cx = d.fx + 0.5f * d.fw;
    // The pivot sits 12% of the face height above the face's bottom.
    d.pivotY = d.fy + d.fh - 0.12f * d.fh;
    // The radius fits both width and height. With `fw` 200 and `fh` 150 it is min(92, 108) = 92.
    d.radius = juce::jmin (0.46f * d.fw, 0.72f * d.fh);
    d.tickFontHeight = juce::jlimit (9.0f, 13.0f, d.radius * 0.12f);
    d.needleLength = 0.92f * d.radius;
    d.hubRadius = juce::jlimit (9.0f, 13.0f, d.radius * 0.11f);

    const auto w4 = (float) juce::jmax (width - 4, 0);
    const auto h4 = (float) juce::jmax (height - 4, 0);
    // One grain dot per 100 square pixels of body; a 204 by 104 component gives 200 by 100 times
    // 0.01 = 200 dots.
    d.grainDots = (int) (w4 * h4 * 0.01f);
    return d;
}

juce::Rectangle<int> KorvexNeedleVU::hubLogoRectangle (const DialGeometry& d, int imageWidth, int imageHeight) noexcept
{
    // The logo is 1.5 hub radii tall, its width keeping the image's aspect. Its top lies 0.75
    // radii above the pivot, which centres it there.
    const auto height = 1.5f * d.hubRadius;
    const auto width = (float) imageWidth / (float) juce::jmax (imageHeight, 1) * height;
    return { juce::roundToInt (d.cx - width * 0.5f), juce::roundToInt (d.pivotY - 0.75f * d.hubRadius),
             juce::roundToInt (width), juce::roundToInt (height) };
}

void KorvexNeedleVU::renderStaticFace (bool powerOn, float scale)
{
    // Every window shows the same face for the same size, mode, light and scale: draw it once.
    const auto key = "needleFace " + juce::String (mode) + (powerOn ? " on " : " off ") + juce::String (getWidth())
                     + "x" + juce::String (getHeight()) + "@" + juce::String (scale);
    backgroundCache = art->rendered (key, [&] { return drawStaticFace (powerOn, scale); });
    // The key names every input of the face, so it serves as the layer name `paintUnder` needs to
    // change with the picture.
    faceName = key;
    cachedScale = scale;
    cachedPowerOn = powerOn;
    cacheDirty = false;
}

juce::Image KorvexNeedleVU::drawStaticFace (bool powerOn, float scale) const
{
    const auto W = getWidth();
    const auto H = getHeight();
    // The image is made at physical size, and the transform lets the drawing code keep working in
    // logical pixels.
    juce::Image face (juce::Image::ARGB, juce::roundToInt ((float) W * scale), juce::roundToInt ((float) H * scale), true);
    juce::Graphics g (face);
    if (scale != 1.0f)
        g.addTransform (juce::AffineTransform::scale (scale));

    const auto d = dialGeometry();
    paintBody (g, d);
    paintScale (g, d, powerOn);
    paintGlass (g);

    // Separator above the legend strip.
    const auto stripTop = (float) (H - legendStripHeight (H));
    g.setColour (juce::Colour (0x80000000));
    // A thin dark line at the strip's top edge marks off the legend.
    g.drawLine (4.0f, stripTop, (float) W - 4.0f, stripTop, 0.6f);
    return face;
}

void KorvexNeedleVU::paintBody (juce::Graphics& g, const DialGeometry& d) const
{
    const auto w4 = (float) juce::jmax (getWidth() - 4, 0);
    const auto h4 = (float) juce::jmax (getHeight() - 4, 0);
    const juce::Rectangle<float> body (2.0f, 2.0f, w4, h4);

    // Body and top shade.
    g.setColour (juce::Colour (0xFF020203));
    g.fillRoundedRectangle (body, 3.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xB2000000), 2.0f + 0.5f * w4, 2.0f,
                                             juce::Colours::transparentBlack, 2.0f + 0.5f * w4, 2.0f + 0.25f * h4,
                                             false));
    g.fillRoundedRectangle (body, 3.0f);

    // Grain: fixed seed, so every rebuild draws the same speckle.
    juce::Graphics::ScopedSaveState save (g);
    juce::Path clip;
    clip.addRoundedRectangle (body, 3.0f);
    g.reduceClipRegion (clip);

    juce::Random random (7);

    for (int i = 0; i < d.grainDots; ++i)
    {
        const auto x = 2.0f + random.nextFloat() * w4;
        const auto y = 2.0f + random.nextFloat() * h4;
        g.setColour (juce::Colour (random.nextBool() ? 0x08FFFFFFu : 0x08000000u));
        g.fillRect (juce::Rectangle<float> (x, y, 1.0f, 1.0f));
    }
}

void KorvexNeedleVU::paintScale (juce::Graphics& g, const DialGeometry& d, bool powerOn) const
{
    // With power off everything lit is drawn at the dimmed alpha; the glow is skipped entirely.
    const auto illumination = powerOn ? 1.0f : dimmedIllumination;
    const auto r = d.radius;
    const auto scale = scaleFor (mode);

    // Amber glow behind the scale.
    if (powerOn)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x12FFB020), d.cx, d.pivotY - 0.4f * r,
                                                 juce::Colours::transparentBlack, d.cx, d.pivotY - 1.1f * r, false));
        g.fillRect (juce::Rectangle<float> (d.fx, d.fy, d.fw, d.fh));
    }

    // Ticks and their labels.
    g.setFont (juce::Font (d.tickFontHeight, juce::Font::plain));

    for (int i = 0; i < scale.size; ++i)
    {
        const auto v = scale.dbs[i];
        const auto angle = angleForValue (mode, v);
        // Ticks above `redFrom` are red, the rest amber.
        const auto colour = juce::Colour (v > scale.redFrom ? KorvexColours::ledRed : KorvexColours::amber);
        // The first tick, the scale's bottom, is drawn thicker.
        const auto thickness = i == 0 ? 2.2f : 1.6f;

        g.setColour (colour.withAlpha (illumination));
        g.drawLine (juce::Line<float> (pointAt (d.cx, d.pivotY, 0.86f * r, angle), pointAt (d.cx, d.pivotY, r, angle)),
                    thickness);

        // Labels show the value cut to a whole number.
        const auto label = juce::String (scale.plusPrefix && v > 0.0f ? "+" : "") + juce::String ((int) v);
        const auto labelPoint = pointAt (d.cx, d.pivotY, 1.16f * r, angle);
        const auto px = (int) labelPoint.x;
        const auto py = (int) labelPoint.y;
        g.setColour (juce::Colour (KorvexColours::amber).withAlpha (illumination));
        // Each label is centred in a 36 by 14 box on a point 1.16 radii out.
        g.drawText (label, juce::Rectangle<int> (px - 18, py - 7, 36, 14), juce::Justification::centred, true);
    }

    // Red arc over the danger zone.
    juce::Path arc;

    // Twenty-five points are spaced evenly in scale units and mapped through the scale, so the arc
    // follows its uneven spacing.
    for (int k = 0; k <= 24; ++k)
    {
        const auto point = pointAt (d.cx, d.pivotY, r,
                                    angleForValue (mode, scale.arcStart + (float) k * scale.arcSpan / 24.0f));
        if (k == 0)
            arc.startNewSubPath (point);
        else
            arc.lineTo (point);
    }

    g.setColour (juce::Colour (KorvexColours::ledRed).withAlpha (0.85f * illumination));
    g.strokePath (arc, juce::PathStrokeType (2.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void KorvexNeedleVU::paintGlass (juce::Graphics& g) const
{
    const auto W = getWidth();
    const auto H = getHeight();
    KorvexLookAndFeel::drawGlass (g, { { 2.0f, 2.0f, (float) juce::jmax (W - 4, 0), (float) juce::jmax (H - 4, 0) },
                                       3.0f,
                                       0.45f,
                                       0.2f,
                                       juce::Colour (0x0DFFFFFF),
                                       { 2.5f, 2.5f, (float) juce::jmax (W - 5, 0), (float) juce::jmax (H - 5, 0) },
                                       5.0f,
                                       1.0f,
                                       juce::Colour (0x1FFFFFFF) });
}

void KorvexNeedleVU::paintNeedle (juce::Graphics& g, const DialGeometry& d, bool powerOn,
                                  const juce::Image& logo) const
{
    const auto illumination = powerOn ? 1.0f : dimmedIllumination;
    // Drawn at `shownDb`, not the ballistic position, so the needle lands inside the area
    // `advanceFrame` last repainted.
    const auto theta = angleForValue (mode, shownDb);
    const juce::Point<float> pivot (d.cx, d.pivotY);
    const auto tip = pointAt (d.cx, d.pivotY, d.needleLength, theta);

    const auto delta = tip - pivot;
    const auto length = delta.getDistanceFromOrigin();
    // The perpendicular gives the blade's base 3.4 pixels on each side of the pivot; a zero-length
    // needle gets no width.
    const auto side = length > 0.0001f ? juce::Point<float> (-delta.y, delta.x) / length * 3.4f
                                       : juce::Point<float>();

    juce::Path needle;
    needle.addTriangle (pivot - side, pivot + side, tip);

    // Shadow.
    g.setColour (juce::Colour (0x59000000));
    // The shadow is the same triangle shifted 0.7 pixels down and right.
    g.fillPath (needle, juce::AffineTransform::translation (0.7f, 0.7f));

    const auto ivory = needleColour (powerOn);

    // Two halves shaded differently give the blade a ridge.
    juce::Path halfA;
    halfA.addTriangle (pivot - side, pivot, tip);
    g.setGradientFill (juce::ColourGradient (ivory.darker (0.55f).withAlpha (0.9f), pivot,
                                             ivory.darker (0.15f), tip, false));
    g.fillPath (halfA);

    juce::Path halfB;
    halfB.addTriangle (pivot, pivot + side, tip);
    g.setGradientFill (juce::ColourGradient (ivory.withAlpha (0.95f), pivot, ivory.brighter (0.4f), tip,
                                             false));
    g.fillPath (halfB);

    juce::Path edge;
    edge.startNewSubPath (pivot - side);
    edge.lineTo (tip);
    edge.lineTo (pivot + side);
    g.setColour (juce::Colour (0x66000000));
    g.strokePath (edge, juce::PathStrokeType (0.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (juce::Colours::white.withAlpha (0.85f * illumination));
    g.drawLine (juce::Line<float> (pivot, tip), 0.9f);

    // Hub, kept to its own box for the same reason.
    const auto hr = d.hubRadius;
    const juce::Rectangle<float> hub (d.cx - hr, d.pivotY - hr, 2.0f * hr, 2.0f * hr);
    juce::Graphics::ScopedSaveState hubOnly (g);
    // The clip leaves 0.3 radii plus 2 pixels past the rim, room for the turning logo.
    g.reduceClipRegion (hub.expanded (0.3f * hr + 2.0f).getSmallestIntegerContainer());
    g.setColour (juce::Colour (0xFF16191B));
    g.fillEllipse (hub);
    g.setColour (ivory.withAlpha ((juce::uint8) 0x99));
    g.drawEllipse (hub, 1.2f);

    if (logo.isValid())
    {
        // The area is worked out for the 1x logo, so a sharper variant lands on the same spot.
        juce::Graphics::ScopedSaveState save (g);
        // Rotating about the pivot by the needle's angle turns the logo with it.
        g.addTransform (juce::AffineTransform::rotation (theta, d.cx, d.pivotY));
        g.setOpacity (0.85f * illumination);
        const auto area = hubLogoRectangle (d, hubLogo.getWidth(), hubLogo.getHeight());
        g.drawImage (logo, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, logo.getWidth(),
                     logo.getHeight());
        g.setOpacity (1.0f);
    }
}

void KorvexNeedleVU::paintLegend (juce::Graphics& g, bool powerOn) const
{
    const auto illumination = powerOn ? 1.0f : dimmedIllumination;
    const auto W = getWidth();
    const auto H = getHeight();
    const auto cw = W / 3;
    // `b` is the legend strip's top edge, the same one `legendColumn` uses.
    const auto b = H - legendStripHeight (H);

    // Column order matches `legendTexts`: input, gain reduction, output.
    static const char* const names[] { "IN", "GR", "OUT" };

    const auto nameFont = juce::Font (7.0f, juce::Font::bold).withExtraKerningFactor (0.06f);
    const auto valueFont = juce::Font (12.5f, juce::Font::bold);

    for (int k = 0; k < 3; ++k)
    {
        const auto x = k * cw;

        g.setFont (nameFont);
        // Names never go fully dark: with power off their alpha is 0.6 × 0.12 + 0.05, about 0.12.
        g.setColour (juce::Colour (KorvexColours::textDim).withAlpha (0.6f * illumination + 0.05f));
        g.drawText (names[k], juce::Rectangle<int> (x + 6, b + 3, cw - 10, 9), juce::Justification::centredLeft, true);

        g.setFont (valueFont);
        g.setColour (juce::Colour (KorvexColours::amber).withAlpha (illumination));
        g.drawText (shownLegendTexts[(size_t) k], juce::Rectangle<int> (x + 6, b + 14, cw - 10, 18),
                    juce::Justification::centredLeft, true);
    }
}

void KorvexNeedleVU::paint (juce::Graphics& g)
{
    // Under 10 pixels either way nothing is painted.
    if (getWidth() < 10 || getHeight() < 10)
        return;

    const auto powerOn = isPowerOn();
    const auto scale = korvex::physicalScale (g);
    // `tipTravel` reads this scale between paints.
    shownScale = scale;

    // The face is rebuilt on a resize, mode change, power change or new scale, or if none exists
    // yet.
    if (cacheDirty || cachedPowerOn != powerOn || cachedScale != scale || ! backgroundCache.isValid())
        renderStaticFace (powerOn, scale);

    backdrop.paintUnder (g, *this, backgroundCache, faceName, scale);

    // A frame asks for the needle's strip or a legend figure; what lies outside is not drawn.
    const auto d = dialGeometry();
    // The needle is drawn only when the clip reaches its box.
    if (const auto area = needleArea (shownDb); g.clipRegionIntersects (area))
    {
        // Every shape the renderer fills spans the clip's bounding box, and the clip here may
        // reach down to the legend: kept to the needle's own box, each fill covers only that.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (area);
        paintNeedle (g, d, powerOn, hubLogoFor (scale));
    }

    // The legend is drawn only when the clip reaches the strip.
    if (g.clipRegionIntersects (getLocalBounds().withTop (getHeight() - legendStripHeight (getHeight()))))
        paintLegend (g, powerOn);
}
} // namespace korvex

/*
 * Tests KorvexLookAndFeel::drawRotarySlider and the pure helpers behind it: filmstrip frame
 * choice, grain seed wrapping and the lit lamp count. The Knob fixture draws each knob over a flat
 * panel through a RecordingContext, so a test can check both the pixels and the recorded calls,
 * such as the image draw and each one-pixel grain speck. The filmstrip is static state on
 * KorvexLookAndFeel. TearDown clears it so the procedural tests never see a strip installed by an
 * earlier test.
 */
#include <gtest/gtest.h>

#include "LafTestSupport.h"
#include "LookAndFeel/KnobRendering.h"
#include "LookAndFeel/KorvexLookAndFeel.h"

using namespace korvex;

using laftest::brightness;
using laftest::channelDistance;

namespace
{
// The sweep runs from 1.25π to 2.75π, which is 1.5π or 270 degrees. The pointer and lamp tests
// turn positions into angles across this same span.
constexpr float start = 1.25f * juce::MathConstants<float>::pi;
constexpr float end = 2.75f * juce::MathConstants<float>::pi;
// Background filled before each knob; the lamp test compares untouched pixels with it exactly.
const juce::Colour panel (0xFF303030);

// Frame k of the test strip is one flat colour that encodes k.
juce::Colour frameColour (int k) { return juce::Colour ((juce::uint8) (2 * k), (juce::uint8) (255 - 2 * k), (juce::uint8) 40); }

class Knob : public ::testing::Test
{
protected:
    void SetUp() override
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        // Amber is the colour the procedural pointer tests look for.
        slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (KorvexColours::amber));
    }

    void TearDown() override
    {
        // Both static members are reset together, so the next test draws procedurally.
        KorvexLookAndFeel::knobFilmstrip = {};
        KorvexLookAndFeel::knobFilmstripFrames = 0;
    }

    // A 128-frame strip of 20 x 20 flat frames, with a remainder that must never show.
    static void installFlatFilmstrip (int extraRows = 0)
    {
        // The frames are stacked vertically, 20 rows each, with extraRows left over below the last
        // frame.
        juce::Image strip (juce::Image::ARGB, 20, 20 * 128 + extraRows, true);
        juce::Graphics g (strip);
        for (int k = 0; k < 128; ++k)
        {
            g.setColour (frameColour (k));
            g.fillRect (0, 20 * k, 20, 20);
        }
        g.setColour (juce::Colours::magenta);
        // Magenta fills the leftover rows below frame 127, so drawing from the wrong rows shows
        // magenta and fails the colour checks. With extraRows = 0 this fill has no height.
        g.fillRect (0, 20 * 128, 20, extraRows);

        KorvexLookAndFeel::knobFilmstrip = strip;
        // The frame count is set independently of the image height, which is what leaves the
        // magenta remainder outside every frame.
        KorvexLookAndFeel::knobFilmstripFrames = 128;
    }

    juce::Image draw (int imageSize, int x, int y, int w, int h, float pos, laftest::RecordingContext** recorder = nullptr)
    {
        juce::Image image (juce::Image::ARGB, imageSize, imageSize, true);
        // The context is kept as a member so the pointer handed back through recorder stays valid
        // after draw returns. The next draw replaces it, so an earlier pointer must not be used
        // after that.
        context = std::make_unique<laftest::RecordingContext> (image);
        juce::Graphics g (*context);
        // The panel fill comes first, so any pixel the knob leaves alone equals panel exactly.
        g.fillAll (panel);
        laf.drawRotarySlider (g, x, y, w, h, pos, start, end, slider);
        if (recorder != nullptr)
            *recorder = context.get();
        return image;
    }

    KorvexLookAndFeel laf;
    juce::Slider slider;
    std::unique_ptr<laftest::RecordingContext> context;
};
} // namespace

TEST (KnobNumbers, FilmstripFrameForPosition)
{
    const struct
    {
        float pos;
        int frames, frame;
    } cases[] = { { 0.0f, 128, 0 },  { 1.0f, 128, 127 }, { 0.5f, 128, 64 }, // 63.5 rounds away from zero
                  { 0.25f, 128, 32 }, { -0.2f, 128, 0 },  { 1.3f, 128, 127 }, { 0.5f, 4, 2 },
                  { 0.7f, 1, 0 },     { 0.5f, 0, 0 } };

    for (const auto& c : cases)
        EXPECT_EQ (KorvexKnobRendering::filmstripFrameIndex (c.pos, c.frames), c.frame) << c.pos << " of " << c.frames;
}

TEST (KnobNumbers, GrainSeedWrapsLike32BitSignedArithmetic)
{
    EXPECT_EQ (KorvexKnobRendering::grainSeed (0, 0), 0);
    // 20 × 104729 + 10 × 7919 = 2094580 + 79190 = 2173770.
    EXPECT_EQ (KorvexKnobRendering::grainSeed (10, 20), 20 * 104729 + 10 * 7919);
    // 25000 * 104729 + 30000 * 7919 = 2855795000, past 2^31.
    EXPECT_EQ (KorvexKnobRendering::grainSeed (30000, 25000), (int) (2855795000LL - 4294967296LL));
}

TEST (KnobNumbers, LitLampsRoundTiesToEven)
{
    const struct
    {
        float pos;
        int lit;
    } cases[] = { { 0.0f, 0 }, { 0.34f, 3 }, { 0.25f, 2 }, { 0.35f, 4 }, { 0.94f, 9 }, { 0.95f, 10 }, { 1.0f, 10 } };

    for (const auto& c : cases)
        EXPECT_EQ (KorvexKnobRendering::litLampCount (c.pos), c.lit) << c.pos;
}

TEST_F (Knob, FilmstripShowsTheFrameForThePosition)
{
    installFlatFilmstrip (37);

    // 0.2 × 127 = 25.4, which rounds to frame 25.
    for (auto [pos, frame] : { std::pair<float, int> { 0.0f, 0 }, { 1.0f, 127 }, { 0.5f, 64 }, { 0.2f, 25 } })
    {
        laftest::RecordingContext* rec = nullptr;
        // The grain covers a circle of 0.8 r = 38.4 around (50, 50). A probe such as (7, 7), about
        // 60.8 away, sees only the flat frame colour.
        const auto image = draw (100, 0, 0, 100, 100, pos, &rec);

        // Box (2, 2, 96, 96): r = 48, S = 95.04, drawn at (round 2.48, round 2.48, 95, 95).
        ASSERT_EQ (rec->imageDraws.size(), 1u);
        EXPECT_EQ (rec->imageDraws[0].area, juce::Rectangle<float> (2.0f, 2.0f, 95.0f, 95.0f));

        // Outside the grain circle (0.8 r) but inside the frame.
        for (auto p : { juce::Point<int> (7, 7), juce::Point<int> (92, 92), juce::Point<int> (7, 92) })
            EXPECT_LE (channelDistance (image.getPixelAt (p.x, p.y), frameColour (frame)), 2)
                << "pos " << pos << " at " << p.toString();
    }
}

TEST_F (Knob, GrainFollowsTheSeedOfTheDrawingPosition)
{
    installFlatFilmstrip();

    for (auto [x, y] : { std::pair<int, int> { 0, 0 }, { 10, 20 }, { 30000, 25000 } })
    {
        laftest::RecordingContext* rec = nullptr;
        // The 60-pixel image is far too small to show a box placed at (30000, 25000). Only the
        // recorded fills matter here, and they carry the seed that the position selects.
        draw (60, x, y, 100, 100, 0.3f, &rec);

        // r = 48: trunc (48 * 48 * 0.28) = 645 specks.
        ASSERT_EQ (rec->pixelFills.size(), 645u) << x << ", " << y;

        // The centre is the box corner plus the 2-pixel inset plus r. For x = 10 that gives cx =
        // 60.
        const auto cx = (float) (x + 2) + 48.0f, cy = (float) (y + 2) + 48.0f, r = 48.0f;
        // The seed comes from the drawing position, so identical knobs at different places get
        // different grain.
        laftest::ReferenceLcg ref (KorvexKnobRendering::grainSeed (x, y));
        for (size_t i = 0; i < rec->pixelFills.size(); ++i)
        {
            // Each speck takes three draws in a fixed order: x, then y, then the white or black
            // choice.
            const auto u1 = ref.nextFloat(), u2 = ref.nextFloat();
            const auto white = ref.nextBool();
            const auto& f = rec->pixelFills[i];
            // u runs over [0, 1), so a speck lands within ±0.8 r (±38.4) of the centre on each
            // axis.
            ASSERT_FLOAT_EQ (f.area.getX(), cx + (u1 - 0.5f) * 1.6f * r) << "speck " << i;
            ASSERT_FLOAT_EQ (f.area.getY(), cy + (u2 - 0.5f) * 1.6f * r) << "speck " << i;
            ASSERT_EQ (f.colour.getARGB(), white ? 0x0BFFFFFFu : 0x0B000000u) << "speck " << i;
        }
    }
}

TEST_F (Knob, TinyAreaDrawsNoGrainAndKeepsTheClip)
{
    installFlatFilmstrip();
    laftest::RecordingContext* rec = nullptr;
    // A 4-pixel box must produce no specks at all.
    draw (20, 3, 3, 4, 4, 0.5f, &rec);
    EXPECT_TRUE (rec->pixelFills.empty());

    juce::Image image (juce::Image::ARGB, 120, 120, true);
    juce::Graphics g (image);
    // This checks that drawRotarySlider hands the clip back exactly as it found it.
    const auto before = g.getClipBounds();
    laf.drawRotarySlider (g, 0, 0, 100, 100, 0.5f, start, end, slider);
    EXPECT_EQ (g.getClipBounds(), before);
}

TEST_F (Knob, ProceduralPointerAtMinimumPointsLowerLeft)
{
    // r = 48, R = 42.24: the pointer runs from 0.22 R to 0.72 R along its angle.
    const auto image = draw (100, 0, 0, 100, 100, 0.0f);
    const juce::Point<float> centre (50.0f, 50.0f);
    // Half of R lies between 0.22 R and 0.72 R, so the point is on the pointer. JUCE measures
    // angles clockwise from straight up, so 1.25π is lower left, about (35, 65).
    const auto onPointer = centre.getPointOnCircumference (0.5f * 42.24f, start).toInt();
    // The point opposite the pointer, at upper right, must stay dark.
    const auto opposite = centre.getPointOnCircumference (0.5f * 42.24f, start + juce::MathConstants<float>::pi).toInt();

    EXPECT_LT (onPointer.x, 50);
    EXPECT_GT (onPointer.y, 50);
    EXPECT_LE (channelDistance (image.getPixelAt (onPointer.x, onPointer.y), juce::Colour (KorvexColours::amber)), 30);
    EXPECT_LT (brightness (image.getPixelAt (opposite.x, opposite.y)), 80.0f);
}

TEST_F (Knob, TransparentFillColourFallsBackToAmber)
{
    const juce::Point<float> centre (50.0f, 50.0f);
    // The mid angle, 2π, points straight up.
    const auto p = centre.getPointOnCircumference (0.5f * 42.24f, start + 0.5f * (end - start)).toInt();  // straight up

    const struct
    {
        juce::uint32 set, drawn;
    } cases[] = { { 0x00000000, KorvexColours::amber }, { KorvexColours::ledCyan, KorvexColours::ledCyan } };

    for (const auto& c : cases)
    {
        slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (c.set));
        const auto image = draw (100, 0, 0, 100, 100, 0.5f);
        EXPECT_LE (channelDistance (image.getPixelAt (p.x, p.y), juce::Colour (c.drawn)), 30)
            << image.getPixelAt (p.x, p.y).toDisplayString (false);
    }
}

TEST_F (Knob, LampRingLightsLampsUpToTheRoundedPosition)
{
    // Box (100, 100, 100, 100) in a 300 px image: r = 48, ring radius 88.8, lamps 5.76 wide.
    const juce::Point<float> centre (150.0f, 150.0f);
    // Lamps k = 0 to 10 sit at eleven evenly spaced angles on radius 1.85 r = 88.8. Subtracting
    // 0.5 picks the pixel whose centre is nearest the point.
    auto lampPixel = [&] (const juce::Image& image, int k) {
        const auto beta = start + ((float) k / 10.0f) * (end - start);
        const auto p = centre.getPointOnCircumference (1.85f * 48.0f, beta);
        return image.getPixelAt (juce::roundToInt (p.x - 0.5f), juce::roundToInt (p.y - 0.5f));
    };

    // Without a ledRing property no ring is drawn, so every lamp spot is exact panel colour.
    const auto withoutRing = draw (300, 100, 100, 100, 100, 0.34f);
    for (int k = 0; k <= 10; ++k)
        EXPECT_EQ (lampPixel (withoutRing, k), panel) << "no ring was asked for, lamp " << k;

    slider.getProperties().set ("ledRing", false);  // presence alone asks for the ring
    const auto withRing = draw (300, 100, 100, 100, 100, 0.34f);
    for (int k = 0; k <= 10; ++k)
    {
        const auto c = lampPixel (withRing, k);
        // At 0.34 litLampCount is 3, and lamps 0 to 3 show lit. A lamp is lit when its index is at
        // most the count.
        if (k <= 3)
            EXPECT_GT (c.getRed(), 150) << "lamp " << k << " should be lit: " << c.toDisplayString (false);
        else
            EXPECT_LT (c.getRed(), 60) << "lamp " << k << " should be dark: " << c.toDisplayString (false);
    }
}

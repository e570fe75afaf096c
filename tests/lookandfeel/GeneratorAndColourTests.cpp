/*
 * Checks that juce::Random gives exactly the same sequence as the independent ReferenceLcg for
 * every seed the textures use, taking one step per int, float or bool, and that its floats stay in
 * [0, 1). It then checks Colour::brighter and darker against hand-worked truncated results for the
 * palette, and the LED gradient at its stops, between stops, past both ends and for NaN. The
 * texture tests replay ReferenceLcg speck by speck, so these generator checks are what tie those
 * expectations to JUCE's own generator.
 */
#include <gtest/gtest.h>

#include "LafTestSupport.h"
#include "LookAndFeel/KorvexLookAndFeel.h"

using namespace korvex;

using laftest::ReferenceLcg;

namespace
{
// Seeds the textures actually use: the plate, the two rubber captions, a knob at the origin,
// a knob grain seed that wrapped negative, and 1.
const juce::int64 seeds[] = { 1337, 2103152, 73423771, 0, -1794047744, 1 };
} // namespace

TEST (Generator, IntegersFollowThe48BitCongruence)
{
    for (auto seed : seeds)
    {
        juce::Random rng (seed);
        ReferenceLcg ref (seed);
        // ASSERT stops at the first mismatch, so a sequence that drifts reports the step where it
        // first differs rather than every step after it.
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (rng.nextInt(), ref.nextInt()) << "seed " << seed << " step " << i;
    }
}

TEST (Generator, FloatsAndBoolsInterleaveOnOneSequence)
{
    // The grain draws float, float, bool per speck: each call must take exactly one step.
    for (auto seed : seeds)
    {
        juce::Random rng (seed);
        ReferenceLcg ref (seed);
        for (int i = 0; i < 64; ++i)
        {
            ASSERT_EQ (rng.nextFloat(), ref.nextFloat()) << "seed " << seed << " speck " << i;
            ASSERT_EQ (rng.nextFloat(), ref.nextFloat());
            ASSERT_EQ (rng.nextBool(), ref.nextBool());
        }
    }
}

TEST (Generator, FirstValuesForThePlateSeed)
{
    // Worked out by hand from the congruence: 1337 * 0x5DEECE66D + 11 = 33712326537040, >> 16.
    juce::Random rng (1337);
    EXPECT_EQ (rng.nextInt(), 514409279);
    EXPECT_EQ (rng.nextInt(), 1309580740);
    // A fresh generator with the same seed makes the same first int, and nextFloat reads it as
    // unsigned over 2^32: 514409279 / 4294967296 ≈ 0.1198.
    EXPECT_FLOAT_EQ (juce::Random (1337).nextFloat(), (float) (514409279.0 / 4294967296.0));
}

TEST (Generator, FloatsStayBelowOne)
{
    // Ten thousand draws give many chances to hit an upper bound of exactly 1.0, which the
    // half-open check below rejects.
    juce::Random rng (73423771);
    for (int i = 0; i < 10000; ++i)
    {
        const auto f = rng.nextFloat();
        ASSERT_GE (f, 0.0f);
        ASSERT_LT (f, 1.0f);
    }
}

//==============================================================================
struct ColourCase
{
    // Label that PrintTo shows and that failure messages name.
    const char* what;
    // Starting colour as ARGB, alpha included.
    juce::uint32 base;
    // Chooses brighter when true and darker when false.
    bool brighter;
    float amount;
    // Expected ARGB, alpha included. The "alpha is kept" cases use 0x80 and 0x40 so that an alpha
    // lost or forced to opaque would show.
    juce::uint32 expected;
};

// Lets gtest name a failing parameter by its label instead of dumping the struct's bytes.
void PrintTo (const ColourCase& c, std::ostream* os) { *os << c.what; }

class ColourArithmetic : public ::testing::TestWithParam<ColourCase>
{
};

TEST_P (ColourArithmetic, MatchesTheTruncatingFormula)
{
    const auto& c = GetParam();
    const auto base = juce::Colour (c.base);
    // Worked case, brighter 0.25 on 0xFFB020: green 255 - 79 / 1.25 = 191.8 truncates to 191
    // (0xBF), and blue 255 - 223 / 1.25 = 76.6 truncates to 76 (0x4C). Rounding would have given
    // 0xC0 and 0x4D.
    const auto result = c.brighter ? base.brighter (c.amount) : base.darker (c.amount);
    EXPECT_EQ (result.getARGB(), c.expected) << c.what << ": got " << result.toDisplayString (true);
}

// Values worked by hand: brighter 255 - (255 - c) / (1 + a), darker c / (1 + a), truncated.
INSTANTIATE_TEST_SUITE_P (
    Palette, ColourArithmetic,
    ::testing::Values (ColourCase { "screw head highlight", KorvexColours::steelBrushed, true, 0.15f, 0xFF5F6268 },
                       ColourCase { "screw head shade", KorvexColours::gunmetal, false, 0.3f, 0xFF181A1E },
                       ColourCase { "knob body light", KorvexColours::gunmetalLight, true, 0.08f, 0xFF3E4248 },
                       ColourCase { "plate top", KorvexColours::steelBrushed, true, 0.05f, 0xFF4F535A },
                       ColourCase { "amber lamp centre", KorvexColours::amber, true, 0.25f, 0xFFFFBF4C },
                       ColourCase { "amber lamp rim", KorvexColours::amber, false, 0.4f, 0xFFB67D16 },
                       ColourCase { "rubber pad on, held", 0xFFA47114, false, 0.25f, 0xFF835A10 },
                       ColourCase { "rubber pad off, held", 0xFF232527, false, 0.25f, 0xFF1C1D1F },
                       ColourCase { "alpha is kept (brighter)", 0x80FFB020, true, 0.25f, 0x80FFBF4C },
                       ColourCase { "alpha is kept (darker)", 0x40FFB020, false, 0.4f, 0x40B67D16 }));

//==============================================================================
TEST (LedRamp, StopsAndClampedEnds)
{
    // Includes t = -1 and t = 2 to check that values outside [0, 1] clamp to the end stops.
    const struct
    {
        float t;
        juce::uint32 expected;
    } cases[] = { { -1.0f, KorvexColours::ledCyan },  { 0.0f, KorvexColours::ledCyan },   { 0.25f, KorvexColours::ledGreen },
                  { 0.5f, KorvexColours::ledYellow }, { 0.75f, KorvexColours::ledOrange }, { 1.0f, KorvexColours::ledRed },
                  { 2.0f, KorvexColours::ledRed } };

    // At the stops themselves the ARGB must match exactly.
    for (const auto& c : cases)
        EXPECT_EQ (KorvexLookAndFeel::ledGradientColour (c.t).getARGB(), c.expected) << "t = " << c.t;
}

TEST (LedRamp, BlendsStraightBetweenNeighbouringStops)
{
    const juce::uint32 stops[] = { KorvexColours::ledCyan, KorvexColours::ledGreen, KorvexColours::ledYellow,
                                   KorvexColours::ledOrange, KorvexColours::ledRed };

    for (int segment = 0; segment < 4; ++segment)
        for (float f : { 0.1f, 0.5f, 0.9f })
        {
            // Four segments of 0.25 each, so segment 2 with f = 0.5 gives t = 0.625, halfway from
            // yellow to orange.
            const auto t = ((float) segment + f) / 4.0f;
            const auto got = KorvexLookAndFeel::ledGradientColour (t);
            const auto a = juce::Colour (stops[segment]);
            const auto b = juce::Colour (stops[segment + 1]);
            // The expected weight is snapped to a step of 1/255. For f = 0.1 that is round(25.5) =
            // 26, giving 26/255 ≈ 0.102. The 1.5 tolerance per channel absorbs the remaining
            // rounding.
            const auto w = (float) juce::roundToInt (255.0f * f) / 255.0f;

            auto expectChannel = [&] (juce::uint8 ca, juce::uint8 cb, juce::uint8 cg, const char* name) {
                const auto linear = (float) ca + ((float) cb - (float) ca) * w;
                EXPECT_NEAR ((float) cg, linear, 1.5f) << name << " at t = " << t;
            };

            expectChannel (a.getRed(), b.getRed(), got.getRed(), "red");
            expectChannel (a.getGreen(), b.getGreen(), got.getGreen(), "green");
            expectChannel (a.getBlue(), b.getBlue(), got.getBlue(), "blue");
            // Blending between opaque stops must stay fully opaque.
            EXPECT_EQ (got.getAlpha(), 0xFF);
        }
}

TEST (LedRamp, NotANumberReadsAsTheBottom)
{
    // NaN must give the bottom stop rather than a colour from anywhere along the ramp.
    EXPECT_EQ (KorvexLookAndFeel::ledGradientColour (std::nanf ("")).getARGB(), KorvexColours::ledCyan);
}

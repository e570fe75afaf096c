/*
 * Tests the about overlay in two ways. First come the pure helpers: the layout computed from
 * window and photo sizes, the seal speck geometry, and the value drawParagraph returns. Then a
 * fixture renders the overlay at 1100 x 630 with a URL recorder and a dismiss counter. It checks
 * clicks, the underline, the photograph, the seal lettering and the dimmed backdrop. Click
 * handling depends on linkBounds, which only painting fills, so the click tests render before they
 * click.
 */
#include "ComponentRendering.h"

#include "About/KorvexAboutOverlay.h"
#include "LookAndFeel/KorvexLookAndFeel.h"

#include <gtest/gtest.h>

using namespace korvex;

namespace
{
using Rect = juce::Rectangle<float>;

// Compares each edge within 0.01 rather than exactly, because the expected values carry fractions
// such as 12.6 and 604.8. The label names the rectangle in any failure message.
void expectRect (const Rect& actual, float x, float y, float w, float h, const char* what)
{
    constexpr float tolerance = 0.01f;
    EXPECT_NEAR (actual.getX(), x, tolerance) << what;
    EXPECT_NEAR (actual.getY(), y, tolerance) << what;
    EXPECT_NEAR (actual.getWidth(), w, tolerance) << what;
    EXPECT_NEAR (actual.getHeight(), h, tolerance) << what;
}

TEST (AboutLayout, EditorWindowWithThePhotograph)
{
    // Worked numbers for the editor window: the 560-wide panel is centred (1100 - 560) / 2 = 270.
    // Content is inset 34 at the sides (304, 492 wide) and 20 at the top and bottom (32.6, 564.8
    // high).
    const auto l = KorvexAboutOverlay::computeLayout (1100.0f, 630.0f, 213, 260);

    expectRect (l.panel, 270.0f, 12.6f, 560.0f, 604.8f, "panel");
    expectRect (l.content, 304.0f, 32.6f, 492.0f, 564.8f, "content");
    expectRect (l.copyrightRow, 304.0f, 583.4f, 492.0f, 14.0f, "copyright row");
    expectRect (l.footer, 304.0f, 521.4f, 492.0f, 58.0f, "footer");
    // The link is 424 wide, which is 492 less the 58-wide seal and a 10 gap. Its 16-high row is
    // centred on the footer's middle, 550.4, the same y as the seal centre.
    expectRect (l.linkBounds, 304.0f, 542.4f, 424.0f, 16.0f, "link");
    expectRect (l.sealArea, 738.0f, 521.4f, 58.0f, 58.0f, "seal area");
    EXPECT_NEAR (l.sealCentre.x, 767.0f, 0.01f);
    EXPECT_NEAR (l.sealCentre.y, 550.4f, 0.01f);
    EXPECT_NEAR (l.sealRadius, 29.0f, 0.01f);
    // The photo is 76 high and 76 * 213 / 260 = 62.26 wide. It is centred on the content's middle,
    // 304 + 246 = 550, so it starts at 550 - 31.13 = 518.87. Its bottom, 513.4, sits 8 above the
    // footer.
    expectRect (l.photo, 518.87f, 437.4f, 62.26f, 76.0f, "photograph");
    // The title row is 492 - 60 = 432 wide, leaving room for the version box. The tagline follows
    // at 62.6. The separator lies 10 below the tagline's bottom (82.6) and the text starts 10
    // further down.
    expectRect (l.titleRow, 304.0f, 32.6f, 432.0f, 30.0f, "title row");
    expectRect (l.versionBox, 736.0f, 32.6f, 60.0f, 30.0f, "version box");
    expectRect (l.taglineRow, 304.0f, 62.6f, 492.0f, 20.0f, "tagline row");
    EXPECT_NEAR (l.separatorY, 92.6f, 0.01f);
    EXPECT_NEAR (l.textTop, 102.6f, 0.01f);
}

TEST (AboutLayout, WithoutAPhotographOnlyThePhotoSlotGoes)
{
    const auto with = KorvexAboutOverlay::computeLayout (1100.0f, 630.0f, 213, 260);
    // A 0 x 0 photo size means there is no photograph.
    const auto without = KorvexAboutOverlay::computeLayout (1100.0f, 630.0f, 0, 0);

    // Dropping the photo empties its slot but moves nothing else: the link, seal, title and text
    // top stay where they were.
    EXPECT_TRUE (without.photo.isEmpty());
    EXPECT_EQ (without.linkBounds, with.linkBounds);
    EXPECT_EQ (without.sealCentre, with.sealCentre);
    EXPECT_EQ (without.titleRow, with.titleRow);
    EXPECT_FLOAT_EQ (without.textTop, with.textTop);
}

TEST (AboutLayout, TinyWindowsNeverProduceNegativeSizes)
{
    // The sizes include zero and ones smaller than the margins, where unclamped arithmetic would
    // produce negative widths.
    for (const auto size : { juce::Point<float> (0.0f, 0.0f), juce::Point<float> (40.0f, 30.0f),
                             juce::Point<float> (200.0f, 100.0f) })
    {
        const auto l = KorvexAboutOverlay::computeLayout (size.x, size.y, 213, 260);
        for (const auto& r : { l.panel, l.content, l.copyrightRow, l.footer, l.linkBounds, l.sealArea, l.photo, l.titleRow,
                               l.versionBox, l.taglineRow })
        {
            EXPECT_GE (r.getWidth(), 0.0f) << size.x << " x " << size.y;
            EXPECT_GE (r.getHeight(), 0.0f) << size.x << " x " << size.y;
        }
        EXPECT_GE (l.sealRadius, 0.0f);
    }

    // The margins have floors: 16 at the sides, 8 at the top and bottom.
    const auto small = KorvexAboutOverlay::computeLayout (200.0f, 100.0f, 0, 0);
    // 200 - 2 * 16 = 168 wide and 100 - 2 * 8 = 84 high.
    expectRect (small.panel, 16.0f, 8.0f, 168.0f, 84.0f, "small panel");
}

TEST (AboutSeal, SpecksStayInsideTheSealAndSpeckZeroIsInvisible)
{
    const juce::Point<float> centre (767.0f, 550.4f);
    // Speck 0 sits on the horizontal axis at the inner radius 0.32 * r and is fully transparent.
    const auto first = KorvexAboutOverlay::sealSpeck (0, centre, 29.0f);
    EXPECT_NEAR (first.centre.x, 767.0f + 0.32f * 29.0f, 1.0e-3f);
    EXPECT_NEAR (first.centre.y, 550.4f, 1.0e-3f);
    EXPECT_EQ (first.alpha, 0);

    int visible = 0;
    for (int i = 0; i < KorvexAboutOverlay::numSealSpecks; ++i)
    {
        const auto s = KorvexAboutOverlay::sealSpeck (i, centre, 29.0f);
        const auto d = s.centre.getDistanceFrom (centre);
        // Every speck must stay within the ring from 0.32 r to 0.98 r, with a small float
        // allowance at each bound.
        EXPECT_GE (d, 0.32f * 29.0f - 1.0e-3f) << i;
        EXPECT_LE (d, 0.98f * 29.0f + 1.0e-3f) << i;
        EXPECT_LE (s.alpha, 41) << i;  // round (255 * 0.16)
        visible += s.alpha > 0 ? 1 : 0;
    }
    // More than forty specks must be visible, so the seal cannot pass with transparent specks
    // alone.
    EXPECT_GT (visible, 40);
}

TEST (AboutParagraph, ReturnsTheBottomOfTheWrappedTextWhateverTheAreaHeight)
{
    juce::Image image (juce::Image::ARGB, 400, 400, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    const juce::Font font (16.0f);
    const auto text = juce::String ("Every tool is designed, measured, tested and calibrated.");

    // The same width with area heights 0 and 300, then a narrow 120 width that forces wrapping.
    const auto oneLine = KorvexAboutOverlay::drawParagraph (g, text, { 10.0f, 20.0f, 390.0f, 0.0f }, font, juce::Colours::white);
    const auto sameWithHeight = KorvexAboutOverlay::drawParagraph (g, text, { 10.0f, 20.0f, 390.0f, 300.0f }, font, juce::Colours::white);
    const auto wrapped = KorvexAboutOverlay::drawParagraph (g, text, { 10.0f, 20.0f, 120.0f, 0.0f }, font, juce::Colours::white);

    // The returned bottom follows the text, not the area, so the area's height has no effect.
    EXPECT_FLOAT_EQ (oneLine, sameWithHeight);
    EXPECT_GT (oneLine, 20.0f + 0.9f * font.getHeight());
    EXPECT_LT (oneLine, 20.0f + 2.0f * font.getHeight());
    EXPECT_GT (wrapped, oneLine + 2.0f * font.getHeight());
    // Empty text draws nothing and returns the area's top, 20, unchanged.
    EXPECT_FLOAT_EQ (KorvexAboutOverlay::drawParagraph (g, {}, { 10.0f, 20.0f, 390.0f, 0.0f }, font, juce::Colours::white), 20.0f);
}

// The overlay at the editor's size with a recorder in place of the browser.
class AboutOverlayWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This matches the size used in the computeLayout tests, so their expected rectangles hold
        // here too.
        overlay.setSize (1100, 630);
        overlay.photo = standInPhoto();
        // The launcher records each URL instead of opening it. Dismissals are counted, so each
        // click's outcome can be read back.
        overlay.launchUrl = [this] (const juce::URL& url) { launched.add (url.toString (false)); };
        overlay.onDismiss = [this] { ++dismissals; };
    }

    static juce::Image standInPhoto()
    {
        return componenttest::solidImage (213, 260, juce::Colour (0xFFC0301E));
    }

    void click (float x, float y) { overlay.mouseDown (componenttest::mouseDownAt (overlay, { x, y })); }

    KorvexAboutOverlay overlay;
    juce::StringArray launched;
    int dismissals = 0;
};

TEST_F (AboutOverlayWindow, PaintRecordsTheLinkArea)
{
    // linkBounds stays empty until a paint stores the layout's link rectangle.
    EXPECT_TRUE (overlay.linkBounds.isEmpty());
    componenttest::render (overlay, "about_1100x630");
    expectRect (overlay.linkBounds, 304.0f, 542.4f, 424.0f, 16.0f, "link after paint");
}

struct ClickCase
{
    float x, y;
    bool opensLink;
    const char* where;
};

class AboutOverlayClicks : public AboutOverlayWindow, public ::testing::WithParamInterface<ClickCase> {};

TEST_P (AboutOverlayClicks, OnlyTheLinkRowOpensTheSiteEverythingElseCloses)
{
    // Render first so that linkBounds holds the row the click is tested against.
    componenttest::render (overlay);
    const auto c = GetParam();
    click (c.x, c.y);

    if (c.opensLink)
    {
        ASSERT_EQ (launched.size(), 1) << c.where;
        EXPECT_EQ (launched[0], "https://ombrel-system.example");
        EXPECT_EQ (dismissals, 0) << c.where;
    }
    else
    {
        EXPECT_TRUE (launched.isEmpty()) << c.where;
        EXPECT_EQ (dismissals, 1) << c.where;
    }
}

// The link row spans x 304 to 728 and y 542.4 to 558.4. Its left and top edges count as inside,
// its right and bottom edges do not, so 727.9 opens the link while 728 and 558.4 dismiss.
INSTANTIATE_TEST_SUITE_P (
    Points, AboutOverlayClicks,
    ::testing::Values (ClickCase { 330.0f, 550.0f, true, "on the underlined domain" },
                       ClickCase { 304.0f, 542.4f, true, "top-left corner of the link row" },
                       ClickCase { 727.9f, 558.3f, true, "empty space at the far right of the link row" },
                       ClickCase { 330.0f, 558.4f, false, "the link row's bottom edge (exclusive)" },
                       ClickCase { 330.0f, 559.4f, false, "one pixel below the link row" },
                       ClickCase { 330.0f, 541.4f, false, "one pixel above the link row" },
                       ClickCase { 303.9f, 550.0f, false, "just left of the link row" },
                       ClickCase { 728.0f, 550.0f, false, "just right of the link row" },
                       ClickCase { 767.0f, 550.4f, false, "the seal" },
                       ClickCase { 549.0f, 475.0f, false, "the photograph" },
                       ClickCase { 10.0f, 10.0f, false, "the dimmed window outside the plate" }));

TEST_F (AboutOverlayWindow, BeforeTheFirstPaintEveryClickCloses)
{
    // Without a paint, linkBounds is empty, so even a point on the link only dismisses.
    click (330.0f, 550.0f);
    EXPECT_TRUE (launched.isEmpty());
    EXPECT_EQ (dismissals, 1);
}

TEST_F (AboutOverlayWindow, WithoutADismissCallbackOutsideClicksDoNothingAndTheLinkStillWorks)
{
    // With no dismiss callback an outside click does nothing, and each click on the link launches
    // again, giving two launches.
    overlay.onDismiss = nullptr;
    componenttest::render (overlay);
    click (10.0f, 10.0f);
    EXPECT_TRUE (launched.isEmpty());
    click (330.0f, 550.0f);
    click (330.0f, 550.0f);
    EXPECT_EQ (launched.size(), 2);
}

// Treats a pixel as amber ink when red exceeds blue by more than 60 and red is above 120.
bool isAmberInk (juce::Colour c)
{
    return (int) c.getRed() - (int) c.getBlue() > 60 && c.getRed() > 120;
}

TEST_F (AboutOverlayWindow, UnderlineRunsUnderTheDomainOnly)
{
    const auto image = componenttest::render (overlay);
    const auto y = 555;  // link bottom 558.4 - 3
    EXPECT_TRUE (isAmberInk (image.getPixelAt (306, y)));
    EXPECT_TRUE (isAmberInk (image.getPixelAt (400, y)));

    // Measures the domain in the bold 15 font with 0.04 kerning that the test expects for the
    // link. Three pixels past that width the underline must already have stopped.
    const auto textWidth = juce::Font (15.0f, juce::Font::bold).withExtraKerningFactor (0.04f)
                               .getStringWidthFloat (KorvexAboutOverlay::webDomain);
    const auto end = (int) (304.0f + textWidth);
    EXPECT_FALSE (isAmberInk (image.getPixelAt (end + 3, y)));
    EXPECT_FALSE (isAmberInk (image.getPixelAt (720, y)));
}

TEST_F (AboutOverlayWindow, PhotographIsDrawnInItsSlotWithRoundedCorners)
{
    // Matches the solid red that the fixture paints into the photograph.
    const auto red = [] (juce::Colour c) { return c.getRed() > 150 && c.getGreen() < 90 && c.getBlue() < 70; };

    const auto withPhoto = componenttest::render (overlay);
    EXPECT_TRUE (red (withPhoto.getPixelAt (549, 475)));   // middle of (518.87, 437.4, 62.26, 76)
    EXPECT_TRUE (red (withPhoto.getPixelAt (521, 475)));
    EXPECT_FALSE (red (withPhoto.getPixelAt (516, 475)));  // left of the slot
    // This point lies just inside the slot's top-left corner (518.87, 437.4) but outside the
    // rounded corner's curve.
    EXPECT_FALSE (red (withPhoto.getPixelAt (519, 438)));  // cut off by the rounded corner

    // With the photo cleared, the slot's middle no longer shows red.
    overlay.photo = {};
    const auto withoutPhoto = componenttest::render (overlay, "about_1100x630_nophoto");
    EXPECT_FALSE (red (withoutPhoto.getPixelAt (549, 475)));
}

TEST_F (AboutOverlayWindow, SealWordsTiltAnticlockwise)
{
    const auto image = componenttest::render (overlay);
    const auto l = KorvexAboutOverlay::computeLayout (1100.0f, 630.0f, 213, 260);
    const auto c = l.sealCentre;
    const auto r = l.sealRadius;

    // Ink of "CALIBRATED" inside the inner ring and above the centre, left half against right.
    double sumY[2] {}, count[2] {};
    // Scans the square above the centre and keeps amber pixels within 0.7 r. It skips a 3-pixel
    // band each side of the vertical centre line, so each half's mean y reflects only its own
    // letters.
    for (int y = (int) (c.y - 0.75f * r); y < (int) c.y; ++y)
        for (int x = (int) (c.x - 0.75f * r); x <= (int) (c.x + 0.75f * r); ++x)
        {
            const juce::Point<float> p ((float) x + 0.5f, (float) y + 0.5f);
            if (p.getDistanceFrom (c) > 0.7f * r || std::abs (p.x - c.x) < 3.0f || ! isAmberInk (image.getPixelAt (x, y)))
                continue;
            const auto side = p.x < c.x ? 0 : 1;
            sumY[side] += p.y;
            count[side] += 1.0;
        }

    ASSERT_GT (count[0], 10.0);
    ASSERT_GT (count[1], 10.0);
    // Rotated anticlockwise on screen, the word's right half sits higher (smaller y).
    EXPECT_GT (sumY[0] / count[0] - sumY[1] / count[1], 0.8);
}

// Both points lie outside the panel, which spans x 270 to 830 and y 12.6 to 617.4, so only the
// backdrop covers them.
TEST_F (AboutOverlayWindow, WindowIsDimmedAroundThePlate)
{
    const auto image = componenttest::render (overlay);
    // 0xE6000000 over nothing: black at alpha 0xE6.
    EXPECT_EQ (image.getPixelAt (100, 300).getARGB(), 0xE6000000u);
    EXPECT_EQ (image.getPixelAt (1000, 10).getARGB(), 0xE6000000u);
}
} // namespace

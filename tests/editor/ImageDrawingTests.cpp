// Drawing a picture at whole-pixel positions, as every display does each frame. The renderer
// copies rows of opaque pixels and cuts the clip down to the picture's area; whatever the clip,
// the picture and the opacity, each pixel must come out as the blend of the picture's pixel over
// the one below, and pixels outside the clip or the picture must stay as they were.

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>

namespace
{
constexpr int canvasWidth = 64, canvasHeight = 40;
constexpr int pictureWidth = 37, pictureHeight = 21;   // rows longer than one group of eight, and a tail

juce::PixelARGB pixelOf (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    if (image.getFormat() == juce::Image::RGB)
    {
        juce::PixelARGB p;
        p.set (*reinterpret_cast<const juce::PixelRGB*> (data.getPixelPointer (x, y)));
        return p;
    }
    return *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
}

// A canvas of colours that differ from pixel to pixel, so a pixel copied from the wrong place or
// not blended shows.
juce::Image canvas()
{
    juce::Image image (juce::Image::ARGB, canvasWidth, canvasHeight, false);
    for (int y = 0; y < canvasHeight; ++y)
        for (int x = 0; x < canvasWidth; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 4), (juce::uint8) (y * 6), (juce::uint8) (x * y), (juce::uint8) 255));
    return image;
}

// The picture's alpha at a pixel: every pixel opaque, or some translucent where the renderer
// could take the row for opaque by looking at part of it.
using AlphaAt = std::function<juce::uint8 (int x, int y)>;

juce::Image picture (juce::Image::PixelFormat format, const AlphaAt& alphaAt)
{
    juce::Image image (format, pictureWidth, pictureHeight, true);
    for (int y = 0; y < pictureHeight; ++y)
        for (int x = 0; x < pictureWidth; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (200 - x * 3), (juce::uint8) (y * 9), (juce::uint8) (40 + x + y), alphaAt (x, y)));
    return image;
}

// A picture's pixel blended over the one below at an opacity whose alpha is `alpha`. Below full
// opacity the renderer weighs the picture by that alpha or that plus one, depending on how the
// clip is held; either is a blend, so both results are right.
std::pair<juce::PixelARGB, juce::PixelARGB> blendsOf (juce::PixelARGB below, juce::PixelARGB src, juce::uint32 alpha)
{
    auto blended = below, alsoRight = below;
    if (alpha == 255)
    {
        blended.blend (src);
        alsoRight = blended;
    }
    else
    {
        blended.blend (src, alpha);
        alsoRight.blend (src, alpha + 1);
    }
    return { blended, alsoRight };
}

struct ClipCase
{
    const char* name;
    std::function<void (juce::Graphics&)> apply;
    std::function<bool (int x, int y)> contains;
};

struct PictureCase
{
    const char* name;
    juce::Image::PixelFormat format;
    AlphaAt alphaAt;
};

const ClipCase clips[] = {
    { "whole canvas", [] (juce::Graphics&) {}, [] (int, int) { return true; } },
    { "two rectangles",
      [] (juce::Graphics& g)
      {
          juce::RectangleList<int> list ({ 2, 3, 20, 30 });
          list.add ({ 30, 10, 25, 12 });
          g.reduceClipRegion (list);
      },
      [] (int x, int y) { return juce::Rectangle<int> (2, 3, 20, 30).contains (x, y) || juce::Rectangle<int> (30, 10, 25, 12).contains (x, y); } },
    { "rectangle cut out", [] (juce::Graphics& g) { g.excludeClipRegion ({ 15, 8, 9, 7 }); },
      [] (int x, int y) { return ! juce::Rectangle<int> (15, 8, 9, 7).contains (x, y); } },
    { "path on whole pixels",
      [] (juce::Graphics& g)
      {
          juce::Path p;
          p.addRectangle (5.0f, 4.0f, 31.0f, 17.0f);
          p.addRectangle (40.0f, 20.0f, 10.0f, 10.0f);
          g.reduceClipRegion (p);
      },
      [] (int x, int y) { return juce::Rectangle<int> (5, 4, 31, 17).contains (x, y) || juce::Rectangle<int> (40, 20, 10, 10).contains (x, y); } },
};

const PictureCase pictures[] = {
    { "opaque ARGB", juce::Image::ARGB, [] (int, int) { return (juce::uint8) 255; } },
    { "RGB", juce::Image::RGB, [] (int, int) { return (juce::uint8) 255; } },
    { "translucent ARGB", juce::Image::ARGB, [] (int x, int) { return (juce::uint8) (60 + x * 4); } },
    { "alternate rows half", juce::Image::ARGB, [] (int, int y) { return (juce::uint8) (y % 2 == 0 ? 255 : 128); } },
    { "one pixel in the first eight", juce::Image::ARGB, [] (int x, int) { return (juce::uint8) (x == 3 ? 100 : 255); } },
    { "one pixel in the tail", juce::Image::ARGB, [] (int x, int) { return (juce::uint8) (x == pictureWidth - 2 ? 254 : 255); } },
    { "clear hole", juce::Image::ARGB, [] (int x, int y) { return (juce::uint8) (x > 10 && x < 20 && y > 5 ? 0 : 255); } },
};

const juce::Point<int> positions[] = { { 3, 2 }, { -9, -4 }, { 40, 25 } };
} // namespace

TEST (ImageDrawing, PicturesAtWholePixelsBlendExactlyUnderEveryClip)
{
    for (const auto& clip : clips)
        for (const auto& pic : pictures)
            for (const auto at : positions)
                for (const auto opacity : { 1.0f, 0.5f })
                {
                    const auto below = canvas();
                    auto result = below.createCopy();
                    const auto source = picture (pic.format, pic.alphaAt);
                    {
                        juce::Graphics g (result);
                        clip.apply (g);
                        g.setOpacity (opacity);
                        g.drawImageAt (source, at.x, at.y);
                    }

                    const auto alpha = (juce::uint32) juce::Colours::black.withAlpha (opacity).getAlpha();
                    int wrong = 0;
                    std::string first;
                    for (int y = 0; y < canvasHeight; ++y)
                        for (int x = 0; x < canvasWidth; ++x)
                        {
                            auto expected = pixelOf (below, x, y);
                            auto alsoRight = expected;
                            const auto inPicture = juce::Rectangle<int> (at.x, at.y, pictureWidth, pictureHeight).contains (x, y);
                            if (inPicture && clip.contains (x, y))
                                std::tie (expected, alsoRight) = blendsOf (expected, pixelOf (source, x - at.x, y - at.y), alpha);

                            const auto got = pixelOf (result, x, y);
                            if (got.getNativeARGB() != expected.getNativeARGB()
                                && got.getNativeARGB() != alsoRight.getNativeARGB() && wrong++ == 0)
                                first = "(" + std::to_string (x) + ", " + std::to_string (y) + ") is "
                                        + juce::String::toHexString ((int) got.getNativeARGB()).toStdString() + ", not "
                                        + juce::String::toHexString ((int) expected.getNativeARGB()).toStdString();
                        }

                    EXPECT_EQ (wrong, 0) << pic.name << " under " << clip.name << " at " << at.x << ", " << at.y
                                         << ", opacity " << opacity << ": first " << first;
                }
}

// Filling with a gradient. Where a gradient has only opaque colours the renderer writes fully
// covered pixels instead of blending them; a pixel must still come out as the gradient's colour
// there blended over the one below (its own colour when opaque, the canvas showing through when
// not), in the window's pixel format and in RGB, whatever the gradient's kind, stops and opacity.
TEST (GradientFills, FullyCoveredPixelsAreTheGradientBlendedOverTheCanvas)
{
    struct GradientCase
    {
        const char* name;
        juce::ColourGradient gradient;
        float opacity;
    };
    const auto threeStops = []
    {
        juce::ColourGradient g (juce::Colours::cyan, 4.0f, 0.0f, juce::Colours::red, 60.0f, 0.0f, false);
        g.addColour (0.3, juce::Colours::yellow);
        return g;
    }();
    const auto oneTranslucentStop = []
    {
        juce::ColourGradient g (juce::Colours::cyan, 4.0f, 0.0f, juce::Colours::red, 60.0f, 0.0f, false);
        g.addColour (0.5, juce::Colours::green.withAlpha (0.6f));
        return g;
    }();
    const GradientCase cases[] = {
        { "opaque, horizontal", { juce::Colours::cyan, 8.0f, 5.0f, juce::Colours::red, 50.0f, 5.0f, false }, 1.0f },
        { "opaque, vertical", { juce::Colours::navy, 0.0f, 3.0f, juce::Colours::orange, 0.0f, 35.0f, false }, 1.0f },
        { "opaque, diagonal", { juce::Colours::white, 2.0f, 2.0f, juce::Colours::darkgreen, 58.0f, 33.0f, false }, 1.0f },
        { "opaque, radial", { juce::Colours::gold, 30.0f, 20.0f, juce::Colours::purple, 52.0f, 20.0f, true }, 1.0f },
        { "opaque, three stops", threeStops, 1.0f },
        { "one translucent stop", oneTranslucentStop, 1.0f },
        { "translucent", { juce::Colour (0x80ff2040), 8.0f, 5.0f, juce::Colour (0x4020ff80), 50.0f, 5.0f, false }, 1.0f },
        { "opaque, drawn at half opacity", { juce::Colours::cyan, 8.0f, 5.0f, juce::Colours::red, 50.0f, 5.0f, false }, 0.5f },
    };
    // Whole-pixel areas, so every pixel inside is fully covered: reaching past both ends of the
    // gradient, and the whole canvas.
    const juce::Rectangle<int> areas[] = { { 0, 0, canvasWidth, canvasHeight }, { 3, 7, 41, 19 }, { 50, 1, 14, 38 } };

    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& c : cases)
            for (const auto& area : areas)
            {
                SCOPED_TRACE (std::string (c.name) + (format == juce::Image::ARGB ? ", ARGB" : ", RGB") + ", area "
                              + area.toString().toStdString());
                const auto fill = [&] (juce::Image& target)
                {
                    juce::Graphics g (target);
                    g.setGradientFill (c.gradient);
                    g.setOpacity (c.opacity);
                    g.fillRect (area);
                };

                // The gradient's own pixels: drawn over nothing, a blend leaves just them.
                juce::Image alone (juce::Image::ARGB, canvasWidth, canvasHeight, true);
                fill (alone);

                const auto below = canvas().convertedToFormat (format);
                auto painted = below.createCopy();
                fill (painted);

                int wrong = 0;
                for (int y = 0; y < canvasHeight && wrong == 0; ++y)
                    for (int x = 0; x < canvasWidth; ++x)
                    {
                        auto expected = pixelOf (below, x, y);
                        if (area.contains (x, y))
                            expected.blend (pixelOf (alone, x, y));
                        const auto got = pixelOf (painted, x, y);
                        if (got.getNativeARGB() != expected.getNativeARGB())
                        {
                            ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got.getNativeARGB()
                                          << " where the blend gives " << expected.getNativeARGB();
                            ++wrong;
                            break;
                        }
                    }
            }
}

// Rows blended onto a packed ARGB image, which the renderer does four pixels at a time: every
// pixel must be exactly what PixelARGB::blend gives, whatever the row's length and where it
// starts (so whole groups, tails and rows shorter than a group all occur), over a canvas of
// translucent and opaque pixels alike, for a solid colour and for a picture at full and reduced
// opacity.
TEST (RowBlends, EveryPixelIsTheScalarBlendWhateverTheRowsLengthAndStart)
{
    juce::Random random (20261213);
    const auto anyPixel = [&random] (bool opaque)
    {
        const auto a = opaque ? 255 : random.nextInt (256);
        // Premultiplied, as the renderer keeps them, except now and then a channel above the
        // alpha, which the blend must clamp the same way.
        const auto channel = [&] { return random.nextInt (10) == 0 ? random.nextInt (256) : random.nextInt (a + 1); };
        juce::PixelARGB p;
        p.setARGB ((juce::uint8) a, (juce::uint8) channel(), (juce::uint8) channel(), (juce::uint8) channel());
        return p;
    };
    const auto filled = [&] (bool opaque)
    {
        juce::Image image (juce::Image::ARGB, canvasWidth, canvasHeight, false);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < canvasHeight; ++y)
            for (int x = 0; x < canvasWidth; ++x)
                *reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y)) = anyPixel (opaque);
        return image;
    };
    const auto hex = [] (juce::PixelARGB p) { return juce::String::toHexString ((int) p.getNativeARGB()).toStdString(); };

    for (const auto opaqueCanvas : { false, true })
    {
        const auto below = filled (opaqueCanvas);
        const auto source = filled (false);

        // One row per length from 1 to 13, each starting at a different x.
        for (int width = 1; width <= 13; ++width)
        {
            const juce::Rectangle<int> row (1 + (width * 5) % 7, width * 2, width, 2);

            for (const auto alpha : { 1, 26, 128, 217, 254 })
            {
                auto painted = below.createCopy();
                const auto colour = juce::Colour (anyPixel (false).getNativeARGB()).withAlpha ((juce::uint8) alpha);
                {
                    juce::Graphics g (painted);
                    g.setColour (colour);
                    g.fillRect (row);
                }
                for (int y = row.getY(); y < row.getBottom(); ++y)
                    for (int x = row.getX() - 1; x <= row.getRight(); ++x)
                    {
                        auto expected = pixelOf (below, x, y);
                        if (row.contains (x, y))
                            expected.blend (colour.getPixelARGB());
                        ASSERT_EQ (hex (pixelOf (painted, x, y)), hex (expected))
                            << "colour " << hex (colour.getPixelARGB()) << ", row of " << width << " from x " << row.getX()
                            << ", pixel " << x << (opaqueCanvas ? ", opaque canvas" : ", translucent canvas");
                    }
            }

            for (const auto opacity : { 1.0f, 0.7f })
            {
                auto painted = below.createCopy();
                const auto part = source.getClippedImage ({ 0, 0, width, 2 });
                {
                    juce::Graphics g (painted);
                    g.setOpacity (opacity);
                    g.drawImageAt (part, row.getX(), row.getY());
                }
                const auto weight = (juce::uint32) juce::Colours::black.withAlpha (opacity).getAlpha();
                for (int y = row.getY(); y < row.getBottom(); ++y)
                    for (int x = row.getX() - 1; x <= row.getRight(); ++x)
                    {
                        auto expected = pixelOf (below, x, y);
                        auto alsoRight = expected;
                        if (row.contains (x, y))
                            std::tie (expected, alsoRight) = blendsOf (expected, pixelOf (source, x - row.getX(), y - row.getY()), weight);
                        const auto got = pixelOf (painted, x, y);
                        if (got.getNativeARGB() != alsoRight.getNativeARGB())
                        {
                            ASSERT_EQ (hex (got), hex (expected))
                                << "picture at opacity " << opacity << ", row of " << width << " from x " << row.getX()
                                << ", pixel " << x << (opaqueCanvas ? ", opaque canvas" : ", translucent canvas");
                        }
                    }
            }
        }
    }
}

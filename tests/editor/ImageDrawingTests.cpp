// Drawing a picture at whole-pixel positions, as every display does each frame. The renderer
// copies rows of opaque pixels and cuts the clip down to the picture's area; whatever the clip,
// the picture and the opacity, each pixel must come out as the blend of the picture's pixel over
// the one below, and pixels outside the clip or the picture must stay as they were.

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <string>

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

                    // With less than full opacity the renderer weighs the picture by the opacity's
                    // alpha or that plus one, depending on how the clip is held; either is a blend.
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
                            {
                                const auto src = pixelOf (source, x - at.x, y - at.y);
                                if (alpha == 255)
                                {
                                    expected.blend (src);
                                    alsoRight = expected;
                                }
                                else
                                {
                                    expected.blend (src, alpha);
                                    alsoRight.blend (src, alpha + 1);
                                }
                            }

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

// Scenes for the LCD readout, the power toggle and its LED, the monogram badge and the about page.

#include "About/KorvexAboutOverlay.h"
#include "About/OmbrelMonogram.h"
#include "Editor/KorvexImageButton.h"
#include "Editor/KorvexLcdDisplay.h"
#include "Editor/KorvexPowerLed.h"
#include "LookAndFeel/KorvexLookAndFeel.h"
#include "SnapshotRegistry.h"

#if KORVEX_HAS_BINARY_ASSETS
 #include <KorvexBinaryData.h>
#endif

namespace
{
using namespace korvex;
using namespace korvex::snapshot;
using State = juce::StringPairArray;

// The built-in asset by its resource name ("powerToggle_png"), or an invalid image.
juce::Image assetImage (const char* resourceName)
{
   #if KORVEX_HAS_BINARY_ASSETS
    // size starts at zero and is only trusted when the lookup also returned data, so a missing
    // name gives an invalid image.
    int size = 0;
    // ImageCache keeps the decoded image, so later requests for the same resource data can reuse
    // it.
    if (const auto* data = KorvexBinary::getNamedResource (resourceName, size); data != nullptr && size > 0)
        return juce::ImageCache::getFromMemory (data, size);
   #else
    // Without built-in assets the name has no use, and every request ends in an invalid image.
    juce::ignoreUnused (resourceName);
   #endif
    // A default juce::Image is invalid, and chooseImage checks for that with isValid.
    return {};
}

// image=asset (falls back to the stand-in when the asset is missing), standin or none.
juce::Image chooseImage (const State& s, const juce::String& key, const char* resourceName, juce::Image (*standIn)())
{
    // Only "none" and "asset" are matched. "standin" and any unknown value both fall through to
    // standIn().
    const auto choice = getString (s, key, "asset");
    if (choice == "none")
        return {};
    // If the asset is missing or does not decode, the code falls through to standIn() instead of
    // returning an empty image.
    if (choice == "asset")
        if (auto image = assetImage (resourceName); image.isValid())
            return image;
    return standIn();
}

// Two 300 x 300 frames: a chrome nut with the lever down (frame 0, off) and up (frame 1, on).
juce::Image standInPowerToggle()
{
    // The frames are stacked vertically in one 300 x 600 image that starts fully transparent.
    // Frame n is centred at y = 300n + 150, which is 150 for frame 0 and 450 for frame 1.
    juce::Image strip (juce::Image::ARGB, 300, 600, true);
    juce::Graphics g (strip);

    for (int frame = 0; frame < 2; ++frame)
    {
        const juce::Point<float> c (150.0f, 300.0f * (float) frame + 150.0f);
        // The final true makes the gradient radial. Its centre sits 60 px up and left of the nut,
        // so light falls on the upper left.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFD8DADC), c.x - 60.0f, c.y - 60.0f,
                                                 juce::Colour (0xFF45484E), c.x + 60.0f, c.y + 60.0f, true));
        // A 160 px disc forms the nut, and a 56 px dark disc is drawn over its centre.
        g.fillEllipse (c.x - 80.0f, c.y - 80.0f, 160.0f, 160.0f);
        g.setColour (juce::Colour (0xFF16181B));
        g.fillEllipse (c.x - 28.0f, c.y - 28.0f, 56.0f, 56.0f);

        // The lever tip is 115 px from the centre: up for frame 1 (tip at 335) and down for frame
        // 0 (tip at 265). Adding the 22 px knob radius keeps each lever inside its own 300 px
        // frame (313 > 300, 287 < 300).
        const auto tipY = frame == 1 ? c.y - 115.0f : c.y + 115.0f;
        // This is a linear gradient across the 26 px lever width, and the same fill paints the
        // lever and its tip knob.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white, c.x - 14.0f, c.y,
                                                 juce::Colour (0xFF6B6F76), c.x + 14.0f, c.y, false));
        juce::Path lever;
        lever.addLineSegment ({ c, { c.x, tipY } }, 26.0f);
        g.fillPath (lever);
        g.fillEllipse (c.x - 22.0f, tipY - 22.0f, 44.0f, 44.0f);
    }
    return strip;
}

// A gold ring around a stylised "OS", 1010 x 911 like the real badge.
juce::Image standInMonogram()
{
    juce::Image image (juce::Image::ARGB, 1010, 911, true);
    juce::Graphics g (image);
    // The ring is reduced by 40 and stroked 70 wide, so the stroke lies well inside the 850 px
    // square. The text then uses the full square, centred.
    const juce::Rectangle<float> ring (80.0f, 30.0f, 850.0f, 850.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFF6D67A), 200.0f, 100.0f,
                                             juce::Colour (0xFF9C6B16), 850.0f, 850.0f, false));
    g.drawEllipse (ring.reduced (40.0f), 70.0f);
    g.setFont (juce::Font (520.0f, juce::Font::bold));
    // No colour is set between the ring and the text, so the gold gradient also fills the letters.
    g.drawText ("OS", ring, juce::Justification::centred);
    return image;
}

// A dim portrait-shaped picture (213 x 260): sky, ground and a figure's silhouette.
juce::Image standInPhoto()
{
    // The RGB format has no alpha, so the picture is opaque. The gradient fill then covers the
    // whole image from top to bottom.
    juce::Image image (juce::Image::RGB, 213, 260, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF6E7F8E), 0.0f, 0.0f,
                                             juce::Colour (0xFF2C2A26), 0.0f, 260.0f, false));
    g.fillAll();
    g.setColour (juce::Colour (0xFF171614));
    g.fillEllipse (76.0f, 60.0f, 60.0f, 72.0f);
    // The body runs to y = 276, past the 260 px image height, so its bottom edge is clipped and it
    // looks cut off at the frame.
    g.fillRoundedRectangle (46.0f, 136.0f, 120.0f, 140.0f, 40.0f);
    return image;
}

KORVEX_SNAPSHOT_SCENE ({ "lcd",
                         "LCD readout; cells=6|12 text= hz= (hz wins). Editor sizes: 67x27 (6 cells), 140x51 (12)",
                         67, 27,
                         [] (const State& s) -> std::unique_ptr<juce::Component> {
                             auto lcd = std::make_unique<KorvexLcdDisplay>();
                             // The cell count from the settings is used as is; 6 is the default,
                             // matching the 67 x 27 scene size.
                             lcd->numChars = getInt (s, "cells", 6);
                             lcd->text = getString (s, "text", "121HZ");
                             // hz is applied after text is set, so when both are given the Hz
                             // value replaces the text.
                             if (s.containsKey ("hz"))
                                 lcd->setValueHz (getFloat (s, "hz", 20.0f));
                             return lcd;
                         } });

KORVEX_SNAPSHOT_SCENE ({ "power-button", "power toggle from its filmstrip; on=0|1 down=0|1 image=asset|standin|none",
                         58, 58,
                         [] (const State& s) -> std::unique_ptr<juce::Component> {
                             auto button = std::make_unique<KorvexImageButton> ("Power");
                             button->image = chooseImage (s, "image", "powerToggle_png", standInPowerToggle);
                             // Two frames match the two-frame strip. With image=none the image is
                             // invalid and there is nothing to show.
                             button->numFrames = 2;
                             // dontSendNotification changes the toggle without calling any button
                             // listeners.
                             button->setToggleState (getBool (s, "on", false), juce::dontSendNotification);
                             return button;
                         },
                         [] (juce::Component& c, const State& s) {
                             // The pressed look is applied only in the second lambda. Without
                             // down=1 the button keeps its normal state.
                             if (getBool (s, "down", false))
                                 static_cast<KorvexImageButton&> (c).setState (juce::Button::buttonDown);
                         } });

// The LED watches a button the scene keeps alive alongside it.
class LedWithButton : public juce::Component
{
public:
    explicit LedWithButton (bool on)
    {
        button.setToggleState (on, juce::dontSendNotification);
        // The LED keeps a pointer to the button member. button is declared before led, so it is
        // built before the LED and destroyed after it.
        led.setWatchedButton (&button);
        addAndMakeVisible (led);
    }

    void resized() override { led.setBounds (getLocalBounds()); }

private:
    // The button is never added as a child, so only the LED is drawn; the button exists only to
    // hold the toggle state.
    KorvexImageButton button { "Power" };
    KorvexPowerLed led;
};

KORVEX_SNAPSHOT_SCENE ({ "power-led", "power LED following a button; lit=0|1 (editor size 9x9)", 9, 9,
                         [] (const State& s) -> std::unique_ptr<juce::Component> {
                             return std::make_unique<LedWithButton> (getBool (s, "lit", true));
                         } });

KORVEX_SNAPSHOT_SCENE ({ "monogram", "maker's badge; image=asset|standin|none (editor size 50x50)", 50, 50,
                         [] (const State& s) -> std::unique_ptr<juce::Component> {
                             auto badge = std::make_unique<OmbrelMonogram>();
                             badge->image = chooseImage (s, "image", "monogramGold_png", standInMonogram);
                             return badge;
                         } });

KORVEX_SNAPSHOT_SCENE ({ "about", "about page over the window; photo=asset|standin|none (editor size 1100x630)",
                         1100, 630,
                         [] (const State& s) -> std::unique_ptr<juce::Component> {
                             auto overlay = std::make_unique<KorvexAboutOverlay>();
                             // The photo goes through the same asset, standInPhoto or none choice
                             // as the other images.
                             overlay->photo = chooseImage (s, "photo", "aboutPhoto_png", standInPhoto);
                             overlay->launchUrl = [] (const juce::URL&) {};  // a snapshot never opens a browser
                             return overlay;
                         } });
} // namespace

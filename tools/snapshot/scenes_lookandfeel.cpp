// Scenes for the look-and-feel, its primitives and the controls it draws.

#include "LookAndFeel/KorvexLookAndFeel.h"
#include "LookAndFeel/KorvexRubberButton.h"
#include "LookAndFeel/RatioSelector.h"
#include "SnapshotRegistry.h"

#if KORVEX_HAS_BINARY_ASSETS
 #include <KorvexBinaryData.h>
#endif

namespace
{
using namespace korvex;
using namespace korvex::snapshot;
using State = juce::StringPairArray;

// The default knob sweep, 1.5π in total, from 1.25π at position 0 to 2.75π at position 1; used
// both by configureKnob and by the test filmstrip's pointer angles.
constexpr float knobStart = 1.25f * juce::MathConstants<float>::pi;
constexpr float knobEnd = 2.75f * juce::MathConstants<float>::pi;

// Reads an AARRGGBB hex value for key; when the key is absent, gives the fallback unchanged.
juce::Colour colourFrom (const State& s, const juce::String& key, juce::Colour fallback)
{
    return s.containsKey (key) ? juce::Colour ((juce::uint32) s[key].getHexValue64()) : fallback;
}

// A stand-in filmstrip (128 frames, 120 px square): a plain dial with a white pointer and the
// frame number, so the frame picked for a position can be read off the picture.
juce::Image makeTestFilmstrip()
{
    // Frames are stacked vertically, so the strip is 120 px wide and 128 × 120 = 15360 px tall.
    constexpr int frames = 128, size = 120;
    juce::Image strip (juce::Image::ARGB, size, size * frames, true);
    juce::Graphics g (strip);

    for (int k = 0; k < frames; ++k)
    {
        // Frame k occupies rows k*120 up to k*120+119; every coordinate below is offset by top.
        const auto top = (float) (k * size);
        const auto c = juce::Point<float> (size * 0.5f, top + size * 0.5f);
        g.setColour (juce::Colour (0xFF3A3E44));
        g.fillEllipse (4.0f, top + 4.0f, size - 8.0f, size - 8.0f);
        g.setColour (juce::Colour (0xFF8A8F96));
        g.drawEllipse (4.0f, top + 4.0f, size - 8.0f, size - 8.0f, 2.0f);

        // Frame 0 points at knobStart and frame 127 at knobEnd; frame 64 sits at 1.25π + 64/127 ×
        // 1.5π, just past 2π.
        const auto angle = knobStart + (float) k / (float) (frames - 1) * (knobEnd - knobStart);
        g.setColour (juce::Colours::white);
        g.drawLine (juce::Line<float> (c, c.getPointOnCircumference (size * 0.42f, angle)), 4.0f);
        g.setFont (juce::Font (16.0f, juce::Font::bold));
        // The frame number is printed below the centre, in a 20 px band starting at 60% of the
        // frame's height.
        g.drawText (juce::String (k), juce::Rectangle<float> (0.0f, top + size * 0.6f, (float) size, 20.0f),
                    juce::Justification::centred);
    }

    return strip;
}

// filmstrip=asset (the built-in knob art), test (a numbered stand-in), none (procedural knob)
// or a path to a PNG of 128 stacked frames.
void installFilmstrip (const State& s)
{
    // "asset" is the default, so a plain knob scene shows the built-in art when it is available.
    auto choice = getString (s, "filmstrip", "asset");
    juce::Image image;

    if (choice == "asset")
    {
       #if KORVEX_HAS_BINARY_ASSETS
        image = juce::ImageCache::getFromMemory (KorvexBinary::knobStrip_png, KorvexBinary::knobStrip_pngSize);
       #endif
        // When the binary assets are not compiled in, or fail to decode, the numbered test strip
        // is used in their place.
        if (! image.isValid())
            image = makeTestFilmstrip();
    }
    else if (choice == "test")
        image = makeTestFilmstrip();
    else if (choice != "none")
        image = juce::ImageFileFormat::loadFrom (juce::File::getCurrentWorkingDirectory().getChildFile (choice));

    // This sets static look-and-feel state, so it has to happen at make time, before painting;
    // main resets both values after the PNG has been painted.
    KorvexLookAndFeel::knobFilmstrip = image;
    // The frame count is 128 for any valid image, whatever its height; "none" or an unreadable
    // path leaves an invalid image, which gives 0.
    KorvexLookAndFeel::knobFilmstripFrames = image.isValid() ? 128 : 0;
}

// The 0..1 range makes pos a proportion of the sweep, e.g. pos=0.5 lands halfway between start and
// end.
void configureKnob (juce::Slider& slider, const State& s)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The final true makes the rotation stop at the ends instead of wrapping round.
    slider.setRotaryParameters (getFloat (s, "start", knobStart), getFloat (s, "end", knobEnd), true);
    slider.setRange (0.0, 1.0);
    // dontSendNotification: nothing listens here, and no change callbacks need to run.
    slider.setValue (getFloat (s, "pos", 0.5f), juce::dontSendNotification);
    slider.setColour (juce::Slider::rotarySliderFillColourId,
                      colourFrom (s, "colour", juce::Colour (KorvexColours::amber)));
}

// The lamp ring lies outside the knob's box, and a child's painting is clipped to its bounds,
// so this scene calls the knob drawing itself with a box small enough for the ring to fit.
class KnobWithRing : public juce::Component
{
public:
    // The slider is added but left invisible, so it is never painted as a child; it only carries
    // the value, the rotary angles and the ledRing property into the direct drawRotarySlider call
    // below.
    explicit KnobWithRing (const State& s)
    {
        configureKnob (slider, s);
        slider.getProperties().set ("ledRing", true);
        addChildComponent (slider);
    }

    void paint (juce::Graphics& g) override
    {
        // Worked example for the default 200x200 scene: side 200 gives box = round(200 / 1.95) =
        // 103, so r = 49.5 and the ring reaches about 94.5 px from the centre, inside the 100 px
        // half-side.
        const auto side = juce::jmin (getWidth(), getHeight());
        // Ring outer edge is about 1.91 r from the centre, with r = (box - 4) / 2.
        const auto box = juce::roundToInt ((float) side / 1.95f);
        // Integer halves centre the box: (200 - 103) / 2 = 48 on each axis.
        const auto x = (getWidth() - box) / 2;
        const auto y = (getHeight() - box) / 2;
        getLookAndFeel().drawRotarySlider (g, x, y, box, box, (float) slider.valueToProportionOfLength (slider.getValue()),
                                           slider.getRotaryParameters().startAngleRadians,
                                           slider.getRotaryParameters().endAngleRadians, slider);
    }

private:
    juce::Slider slider;
};

// Anything other than "left" or "right", including an absent key, gives centred.
juce::Justification justificationFrom (const State& s)
{
    const auto j = getString (s, "just", "centred");
    if (j == "left")
        return juce::Justification::centredLeft;
    if (j == "right")
        return juce::Justification::centredRight;
    return juce::Justification::centred;
}

// The bare slider is returned, so main's bounds (142x142 by default) become the knob's box.
KORVEX_SNAPSHOT_SCENE ({ "knob",
                         "rotary knob as the window draws it; pos=0..1 filmstrip=asset|test|none|<png> "
                         "colour=AARRGGBB start= end= (radians)",
                         142, 142, [] (const State& s) -> std::unique_ptr<juce::Component> {
                             // The filmstrip has to be installed before the slider is painted,
                             // because the look-and-feel reads it as static state.
                             installFilmstrip (s);
                             auto slider = std::make_unique<juce::Slider>();
                             configureKnob (*slider, s);
                             return slider;
                         } });

KORVEX_SNAPSHOT_SCENE ({ "knob-ring",
                         "knob with its 11-lamp ring; same keys as knob (filmstrip defaults to none)", 200, 200,
                         [] (const State& s) -> std::unique_ptr<juce::Component> {
                             // A copy is made because the state is const; an explicit filmstrip
                             // value still wins over the "none" default.
                             auto withDefault = s;
                             if (! withDefault.containsKey ("filmstrip"))
                                 withDefault.set ("filmstrip", "none");
                             installFilmstrip (withDefault);
                             return std::make_unique<KnobWithRing> (withDefault);
                         } });

// spans=0 skips setButtonSpans and leaves the selector's own button layout.
KORVEX_SNAPSHOT_SCENE ({ "ratio-selector",
                         "ratio column; index=0..5 vertical=0|1 spans=0|1 (the window's spans, default 1)", 51,
                         275, [] (const State& s) -> std::unique_ptr<juce::Component> {
                             auto selector = std::make_unique<RatioSelector>();
                             selector->setVertical (getBool (s, "vertical", true));
                             if (getBool (s, "spans", true))
                                 selector->setButtonSpans ({ 0.0f, 0.1284f, 0.1746f, 0.3030f, 0.3479f, 0.4763f,
                                                             0.5224f, 0.6509f, 0.6983f, 0.8267f, 0.8716f, 1.0f });
                             // The index is set last, after the orientation and spans.
                             selector->setSelectedIndex (getInt (s, "index", 0));
                             return selector;
                         } });

KORVEX_SNAPSHOT_SCENE ({ "rubber-button", "rubber push-button; text=Clip on=0|1 down=0|1", 66, 42,
                         [] (const State& s) -> std::unique_ptr<juce::Component> {
                             // The button starts with the "text" caption; "on" sets its toggle
                             // state without notification.
                             auto button = std::make_unique<KorvexRubberButton> (getString (s, "text", "Clip"));
                             button->setToggleState (getBool (s, "on", false), juce::dontSendNotification);
                             return button;
                         },
                         [] (juce::Component& c, const State& s) {
                             if (getBool (s, "down", false))
                                 static_cast<juce::Button&> (c).setState (juce::Button::buttonDown);
                         } });

KORVEX_SNAPSHOT_SCENE ({ "label", "caption label through drawLabel; text=input", 120, 20,
                         [] (const State& s) -> std::unique_ptr<juce::Component> {
                             // A plain juce::Label, so its painting goes through the installed
                             // look-and-feel's drawLabel.
                             auto label = std::make_unique<juce::Label> ("label", getString (s, "text", "input"));
                             label->setJustificationType (justificationFrom (s));
                             return label;
                         } });

KORVEX_SNAPSHOT_SCENE ({ "engraved-text", "drawEngravedText over the whole area; text= height=11 kerning=0.14 just=centred|left|right",
                         120, 24, [] (const State& s) -> std::unique_ptr<juce::Component> {
                             // Text, font and justification are fixed at make time and captured by
                             // value, so the painter does not depend on the state afterwards.
                             const auto text = getString (s, "text", "ENGRAVED");
                             const auto font = juce::Font (getFloat (s, "height", 11.0f), juce::Font::bold)
                                                   .withExtraKerningFactor (getFloat (s, "kerning", 0.14f));
                             const auto just = justificationFrom (s);
                             return std::make_unique<PaintComponent> ([=] (juce::Graphics& g, juce::Rectangle<float> area) {
                                 KorvexLookAndFeel::drawEngravedText (g, text, area, font, just);
                             });
                         } });

KORVEX_SNAPSHOT_SCENE ({ "lamp", "one indicator lamp filling the area; colour=AARRGGBB lit=0|1", 24, 24,
                         [] (const State& s) -> std::unique_ptr<juce::Component> {
                             // lit defaults to true here, while colour falls back to amber.
                             const auto colour = colourFrom (s, "colour", juce::Colour (KorvexColours::amber));
                             const auto lit = getBool (s, "lit", true);
                             // The lamp is inset by 1 px on every side of the component.
                             return std::make_unique<PaintComponent> ([=] (juce::Graphics& g, juce::Rectangle<float> area) {
                                 KorvexLookAndFeel::drawIndicatorLamp (g, area.reduced (1.0f), colour, lit);
                             });
                         } });

KORVEX_SNAPSHOT_SCENE ({ "lamps", "two rows of lamps along the LED ramp, lit above and unlit below", 240, 60,
                         [] (const State&) -> std::unique_ptr<juce::Component> {
                             return std::make_unique<PaintComponent> ([] (juce::Graphics& g, juce::Rectangle<float> area) {
                                 // In the default 240x60 scene, cell = 240 / 9 ≈ 26.7 and side =
                                 // min(26.7, 30) - 4 ≈ 22.7.
                                 constexpr int count = 9;
                                 const auto cell = area.getWidth() / (float) count;
                                 const auto side = juce::jmin (cell, area.getHeight() * 0.5f) - 4.0f;

                                 for (int i = 0; i < count; ++i)
                                     for (int row = 0; row < 2; ++row)
                                     {
                                         // Lamp i sits in the middle of its cell; row 0 is centred
                                         // at 25% of the height and row 1 at 75%.
                                         const auto centre = juce::Point<float> (area.getX() + cell * ((float) i + 0.5f),
                                                                                 area.getY() + area.getHeight() * (row == 0 ? 0.25f : 0.75f));
                                         // t runs i / 8, i.e. 0, 0.125 … 1, so the first and last
                                         // lamps show the two ends of the ramp; only row 0 is lit.
                                         KorvexLookAndFeel::drawIndicatorLamp (
                                             g, juce::Rectangle<float> (side, side).withCentre (centre),
                                             KorvexLookAndFeel::ledGradientColour ((float) i / (float) (count - 1)), row == 0);
                                     }
                             });
                         } });

// radius defaults to -1, which means the screw fills the area.
KORVEX_SNAPSHOT_SCENE ({ "screw", "Torx screw centred in the area; radius= (default: fills the area less 2 px)", 48,
                         48, [] (const State& s) -> std::unique_ptr<juce::Component> {
                             const auto radius = getFloat (s, "radius", -1.0f);
                             return std::make_unique<PaintComponent> ([=] (juce::Graphics& g, juce::Rectangle<float> area) {
                                 // In the default 48x48 scene, r = 48 × 0.5 - 2 = 22.
                                 const auto r = radius > 0.0f ? radius : juce::jmin (area.getWidth(), area.getHeight()) * 0.5f - 2.0f;
                                 KorvexLookAndFeel::drawTorxScrew (g, area.getCentre(), r);
                             });
                         } });

// In the default 300x150 scene, the plate spans 292x142 starting at (4, 4).
KORVEX_SNAPSHOT_SCENE ({ "steel-plate", "brushed steel plate inset by 'inset' px; corner=8 inset=4 screws=0|1", 300,
                         150, [] (const State& s) -> std::unique_ptr<juce::Component> {
                             const auto corner = getFloat (s, "corner", 8.0f);
                             const auto inset = getFloat (s, "inset", 4.0f);
                             const auto screws = getBool (s, "screws", false);
                             return std::make_unique<PaintComponent> ([=] (juce::Graphics& g, juce::Rectangle<float> area) {
                                 const auto plate = area.reduced (inset);
                                 KorvexLookAndFeel::renderBrushedSteelPlate (g, plate, corner);
                                 if (screws)
                                 {
                                     // Screws sit 12 px inside each corner of the plate, e.g. at
                                     // (16, 16) for the top-left one in the default scene.
                                     const auto s2 = plate.reduced (12.0f);
                                     for (auto p : { s2.getTopLeft(), s2.getTopRight(), s2.getBottomLeft(), s2.getBottomRight() })
                                         KorvexLookAndFeel::drawTorxScrew (g, p, 5.0f);
                                 }
                             });
                         } });

KORVEX_SNAPSHOT_SCENE ({ "led-ramp", "ledGradientColour across the width, t = 0 at the left to 1 at the right", 400,
                         30, [] (const State&) -> std::unique_ptr<juce::Component> {
                             return std::make_unique<PaintComponent> ([] (juce::Graphics& g, juce::Rectangle<float> area) {
                                 // One 1 px column per pixel of width, each filled with its own
                                 // gradient colour.
                                 const auto w = juce::roundToInt (area.getWidth());
                                 for (int x = 0; x < w; ++x)
                                 {
                                     // The divisor w - 1 makes the last column exactly t = 1 (x =
                                     // 399 of 400); jmax keeps it at least 1, so a 1 px wide area
                                     // does not divide by zero.
                                     g.setColour (KorvexLookAndFeel::ledGradientColour ((float) x / (float) juce::jmax (w - 1, 1)));
                                     g.fillRect ((float) x, area.getY(), 1.0f, area.getHeight());
                                 }
                             });
                         } });
} // namespace

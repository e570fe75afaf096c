// Scenes for the metering displays: the needle VU, the THD meter and scope, the mode selector.
#include "SnapshotRegistry.h"

#include "Meters/KorvexNeedleVU.h"
#include "Meters/KorvexThdMeter.h"
#include "Meters/KorvexThdScope.h"
#include "Meters/MeterModeSelector.h"
#include "Processor/KorvexAudioProcessor.h"

#include <type_traits>

namespace
{
using namespace korvex;
using namespace korvex::snapshot;

void setPower (KorvexAudioProcessor& processor, bool on)
{
    // If the processor has no parameter with this ID, getParameter returns null and the call is
    // skipped, so the power state stays at its default.
    if (auto* power = processor.parameterState.getParameter ("power"))
        power->setValueNotifyingHost (on ? 1.0f : 0.0f);
}

// Matching ignores case and surrounding spaces, so " OUT " becomes "out" and gives outputMode.
// Only "in"/"0" and "out"/"2" are matched; any other text ("gr", "1", empty or a typo) gives
// gainReductionMode.
int modeFromText (const juce::String& text)
{
    const auto t = text.trim().toLowerCase();
    if (t == "in" || t == "0")
        return KorvexNeedleVU::inputMode;
    if (t == "out" || t == "2")
        return KorvexNeedleVU::outputMode;
    return KorvexNeedleVU::gainReductionMode;
}

// A display needs a processor for its feeds and a clock; the holder owns all three, the processor
// and the clock first so they outlive the display. The clock is ticked by hand so a picture shows
// an exact state.
template <typename Display>
struct Holder : juce::Component
{
    Holder (const juce::StringPairArray& s, std::function<std::unique_ptr<Display> (KorvexAudioProcessor&, DisplayClock&)> create)
    {
        // The levels are published before create runs, so the display has them from its first
        // frame. The defaults are in -8.3, out -3.2, gr 7.4 and thd 0.
        processor.meterFeeds.publish ({ getFloat (s, "in", -8.3f), getFloat (s, "out", -3.2f),
                                        getFloat (s, "gr", 7.4f), getFloat (s, "thd", 0.0f) });
        // Power is set before the display exists, so a display that reads the parameter sees the
        // requested state at once.
        setPower (processor, getBool (s, "power", true));

        // create gets references to the members declared above display, and display is declared
        // last, so it is destroyed first.
        display = create (processor, clock);
        addAndMakeVisible (*display);
    }

    // display is set in the constructor before any layout can happen, so the dereference here has
    // an object to use.
    void resized() override { display->setBounds (getLocalBounds()); }

    // Steps of the display, each as many frames of its clock as it takes.
    void advance (int ticks)
    {
        // The needle steps once per frame, so ticks=120 runs 120 frames. A THD display runs ticks
        // times framesPerStep frames. Zero or negative ticks runs no frames and leaves the display
        // in its first state.
        for (int i = 0; i < ticks * framesPerTick; ++i)
            clock.tick();
    }

    KorvexAudioProcessor processor;
    DisplayClock clock;
    std::unique_ptr<Display> display;
    // The needle steps on every frame, the THD displays on every second.
    static constexpr int framesPerTick = std::is_base_of_v<ThdDisplay, Display> ? ThdDisplay::framesPerStep : 1;
};

using VuHolder = Holder<KorvexNeedleVU>;
using ThdMeterHolder = Holder<KorvexThdMeter>;
using ThdScopeHolder = Holder<KorvexThdScope>;

// makeNeedle matches Holder's create signature; the needle is given the whole processor rather
// than separate feeds.
std::unique_ptr<KorvexNeedleVU> makeNeedle (KorvexAudioProcessor& p, DisplayClock& clock)
{
    return std::make_unique<KorvexNeedleVU> (p, clock);
}

template <typename Display>
std::unique_ptr<Display> makeThdDisplay (KorvexAudioProcessor& p, DisplayClock& clock)
{
    // The THD displays get the feeds by pointer and the raw value of the same "power" parameter
    // that setPower changed before this call.
    return std::make_unique<Display> (&p.meterFeeds, p.parameterState.getRawParameterValue ("power"), clock);
}

// The first lambda builds the component at 390 x 246. The second gets that same component back
// with the same settings, which makes the cast to VuHolder valid.
KORVEX_SNAPSHOT_SCENE ({ "needle-vu",
                         "needle meter; mode=in|gr|out in=dB gr=dB out=dB power=0|1 ticks=N (16 ms steps, "
                         "default 120: settled) logo=asset|none",
                         390, 246,
                         [] (const juce::StringPairArray& s) -> std::unique_ptr<juce::Component>
                         {
                             auto holder = std::make_unique<VuHolder> (s, makeNeedle);
                             // The mode is set after the holder is built, with "gr" as the
                             // default.
                             holder->display->setMode (modeFromText (getString (s, "mode", "gr")));
                             // Any logo value other than "none" keeps the display's own hub logo.
                             // "none" passes an empty image.
                             if (getString (s, "logo", "asset") == "none")
                                 holder->display->setHubLogo ({});
                             return holder;
                         },
                         [] (juce::Component& c, const juce::StringPairArray& s)
                         { static_cast<VuHolder&> (c).advance (getInt (s, "ticks", 120)); } });

// The default of 60 ticks is counted in THD steps, and each step is framesPerStep clock frames.
KORVEX_SNAPSHOT_SCENE ({ "thd-meter", "THD meter; thd=0..1 power=0|1 ticks=N (33 ms steps, default 60: settled)",
                         662, 52,
                         [] (const juce::StringPairArray& s) -> std::unique_ptr<juce::Component>
                         { return std::make_unique<ThdMeterHolder> (s, makeThdDisplay<KorvexThdMeter>); },
                         [] (juce::Component& c, const juce::StringPairArray& s)
                         { static_cast<ThdMeterHolder&> (c).advance (getInt (s, "ticks", 60)); } });

KORVEX_SNAPSHOT_SCENE ({ "thd-scope", "THD scope; thd=0..1 power=0|1 ticks=N (33 ms steps, default 60: settled)",
                         92, 93,
                         [] (const juce::StringPairArray& s) -> std::unique_ptr<juce::Component>
                         { return std::make_unique<ThdScopeHolder> (s, makeThdDisplay<KorvexThdScope>); },
                         [] (juce::Component& c, const juce::StringPairArray& s)
                         { static_cast<ThdScopeHolder&> (c).advance (getInt (s, "ticks", 60)); } });

// The selector needs no processor or clock, so it has no holder and no advance lambda.
KORVEX_SNAPSHOT_SCENE ({ "meter-mode-selector", "IN/GR/OUT buttons; selected=0..2 (default 1) vertical=0|1", 393, 45,
                         [] (const juce::StringPairArray& s) -> std::unique_ptr<juce::Component>
                         {
                             auto selector = std::make_unique<MeterModeSelector>();
                             selector->setVertical (getBool (s, "vertical", false));
                             // The selected value from the settings is passed on here without a
                             // range check.
                             selector->setSelectedIndex (getInt (s, "selected", 1));
                             return selector;
                         } });
} // namespace

// Scenes for the whole plug-in window: the editor on a live processor.

#include "Editor/KorvexAudioProcessorEditor.h"
#include "SnapshotRegistry.h"

namespace
{
using namespace korvex;
using namespace korvex::snapshot;
using State = juce::StringPairArray;

// A child of the window by its component id, as the type the window shows there.
template <typename Type>
Type* childOf (juce::Component& window, const juce::String& id)
{
    return dynamic_cast<Type*> (window.findChildWithID (id));
}

void openAboutPage (juce::Component& window)
{
    if (auto* monogram = childOf<OmbrelMonogram> (window, "monogram"))
        if (monogram->onClick)
            monogram->onClick();
}

// Owns a processor, a display clock and the editor, so the editor outlives nothing it refers to.
// The clock is ticked by hand, so a picture shows an exact state.
class EditorHost : public juce::Component
{
public:
    explicit EditorHost (const State& s)
    {
        auto setParam = [this, &s] (const char* id)
        {
            if (s.containsKey (id))
                if (auto* p = processor.parameterState.getParameter (id))
                    p->setValueNotifyingHost (p->convertTo0to1 (s[id].getFloatValue()));
        };
        for (const auto* id : params::ids)
            setParam (id);

        processor.meterFeeds.publish ({ getFloat (s, "inDb", -100.0f), getFloat (s, "outDb", -100.0f),
                                        getFloat (s, "grDb", 0.0f), getFloat (s, "thd", 0.0f) });

        editor = std::make_unique<KorvexAudioProcessorEditor> (processor, clock);
        if (getString (s, "panels", "asset") == "none")
            editor->setPanelImages ({}, {}, {}, {});
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());
    }

    ~EditorHost() override { editor.reset(); }

    KorvexAudioProcessorEditor& getEditor() { return *editor; }

    // Frames of the window's displays: the needle steps every frame, the THD displays every second.
    void advance (int frames)
    {
        for (int i = 0; i < frames; ++i)
            clock.tick();
    }

private:
    KorvexAudioProcessor processor;
    DisplayClock clock;
    std::unique_ptr<KorvexAudioProcessorEditor> editor;
};

KORVEX_SNAPSHOT_SCENE ({ "editor",
                         "the plug-in window; any parameter id=value (e.g. ratio=3 power=0), meter feeds "
                         "inDb/outDb/grDb/thd, mode=0|1|2, about=1, panels=asset|none",
                         1100, 630,
                         [] (const State& s) -> std::unique_ptr<juce::Component> { return std::make_unique<EditorHost> (s); },
                         [] (juce::Component& c, const State& s)
                         {
                             auto& host = static_cast<EditorHost&> (c);
                             auto& ed = host.getEditor();
                             if (s.containsKey ("mode"))
                             {
                                 if (auto* modes = childOf<MeterModeSelector> (ed, "meterMode"))
                                     modes->setSelectedIndex (getInt (s, "mode", 1));
                                 if (auto* needle = childOf<KorvexNeedleVU> (ed, "vuMeter"))
                                     needle->setMode (getInt (s, "mode", 1));
                             }
                             // Let the needle and the THD displays reach their targets: 120 steps of each.
                             host.advance (120 * ThdDisplay::framesPerStep);
                             if (getBool (s, "about", false))
                                 openAboutPage (ed);
                         },
                         juce::Colour (0xFF000000) });

// A magnified part of the window, for judging details: x, y, w, h in window pixels, zoom.
class ZoomView : public juce::Component
{
public:
    explicit ZoomView (const State& s)
        : host (s),
          region (getInt (s, "x", 0), getInt (s, "y", 0), getInt (s, "w", 275), getInt (s, "h", 158)),
          zoom (getFloat (s, "zoom", 4.0f))
    {
        setSize (juce::roundToInt ((float) region.getWidth() * zoom), juce::roundToInt ((float) region.getHeight() * zoom));
        if (getBool (s, "about", false))
            openAboutPage (host.getEditor());
    }

    void paint (juce::Graphics& g) override
    {
        g.drawImageAt (host.createComponentSnapshot (region, true, zoom), 0, 0);
    }

    EditorHost host;

private:
    juce::Rectangle<int> region;
    float zoom;
};

KORVEX_SNAPSHOT_SCENE ({ "editor-zoom",
                         "part of the plug-in window, magnified: x, y, w, h (window pixels), zoom; "
                         "plus every key of the editor scene; give --size w*zoom x h*zoom",
                         1100, 632,
                         [] (const State& s) -> std::unique_ptr<juce::Component> { return std::make_unique<ZoomView> (s); },
                         {},
                         juce::Colour (0xFF000000) });
} // namespace

// What the plug-in window costs on the message thread, offscreen: constructing the editor, painting
// the whole frame into an image at display scale 1 and 2, and painting each display alone (the
// needle meter, the THD meter and the THD scope) the way it repaints while music plays.
//
// Times are CPU time of the benchmark thread. editorConstructFirst runs once and only means what
// it says when it is the first case to build an editor in the process (it is registered first, so
// it is whenever it is selected); every other case runs on warm, shared art.
#include <benchmark/benchmark.h>

#include "Editor/KorvexAudioProcessorEditor.h"
#include "Processor/KorvexAudioProcessor.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

using namespace korvex;

namespace
{
// One processor for the whole run; editors come and go on it as a host opens windows.
std::unique_ptr<KorvexAudioProcessor>& processorHolder()
{
    static std::unique_ptr<KorvexAudioProcessor> processor;
    return processor;
}

KorvexAudioProcessor& sharedProcessor()
{
    auto& p = processorHolder();
    if (p == nullptr)
    {
        p = std::make_unique<KorvexAudioProcessor>();
        p->setPlayConfigDetails (2, 2, 48000.0, 512);
        p->prepareToPlay (48000.0, 512);
    }
    return *p;
}

int editorsBuilt = 0;

// A window as a host keeps it: the processor is told before its editor goes.
struct Window
{
    Window() : editor (std::make_unique<KorvexAudioProcessorEditor> (sharedProcessor())) { ++editorsBuilt; }

    ~Window()
    {
        sharedProcessor().editorBeingDeleted (editor.get());
        editor.reset();
    }

    KorvexAudioProcessorEditor& operator*() { return *editor; }
    KorvexAudioProcessorEditor* operator->() { return editor.get(); }

    std::unique_ptr<KorvexAudioProcessorEditor> editor;
};

// Music-like meter feeds that change on every step, so each display has something new to show.
void feedMeters (int step)
{
    auto& p = sharedProcessor();
    const float phase = (float) (step % 97) / 97.0f;
    p.meterInputDb = -18.0f + 14.0f * phase;
    p.meterOutputDb = -12.0f + 9.0f * (1.0f - phase);
    p.meterGainReductionDb = 2.0f + 10.0f * phase;
    p.meterThd = 0.002f + 0.03f * phase;
}

void paintInto (juce::Image& image, juce::Component& component, float scale)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
}

juce::Image imageFor (const juce::Component& component, float scale)
{
    return juce::Image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                        juce::roundToInt ((float) component.getHeight() * scale), true);
}

//==============================================================================
void editorConstructFirst (benchmark::State& state)
{
    if (editorsBuilt > 0)
    {
        state.SkipWithError ("not the first editor in this process (repetitions or filters ran another first)");
        return;
    }
    for (auto _ : state)
    {
        auto window = std::make_unique<Window>();
        benchmark::DoNotOptimize (window->editor.get());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

void editorConstructNext (benchmark::State& state)
{
    {
        const Window warmUp; // the process has opened a window before
    }
    for (auto _ : state)
    {
        auto window = std::make_unique<Window>();
        benchmark::DoNotOptimize (window->editor.get());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

// The first frame of a new window: builds every cached layer (background, dial face, ...).
void editorFirstFrame (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        auto image = imageFor (**window, scale);
        state.ResumeTiming();

        paintInto (image, **window, scale);

        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

// The whole window repainted from its caches, meters showing music.
void editorFrame (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    Window window;
    auto image = imageFor (*window, scale);
    paintInto (image, *window, scale); // caches built outside the timing
    int step = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        feedMeters (++step);
        window->getVuMeter().timerCallback();
        window->getThdMeter().timerCallback();
        window->getThdScope().timerCallback();
        state.ResumeTiming();

        paintInto (image, *window, scale);
    }
    state.SetLabel ("1100x630 at scale " + std::to_string (state.range (0)));
}

// One display repainted alone, as it does on each of its timer ticks while music plays.
void displayFrame (benchmark::State& state, std::function<juce::Component& (KorvexAudioProcessorEditor&)> display,
                   std::function<void (KorvexAudioProcessorEditor&)> tick)
{
    const auto scale = (float) state.range (0);
    Window window;
    auto& component = display (*window);
    auto image = imageFor (component, scale);
    paintInto (image, component, scale);
    int step = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        feedMeters (++step);
        tick (*window);
        state.ResumeTiming();

        paintInto (image, component, scale);
    }
    state.SetLabel (std::to_string (component.getWidth()) + "x" + std::to_string (component.getHeight())
                    + " at scale " + std::to_string (state.range (0)));
}

void needleVu (benchmark::State& state)
{
    displayFrame (state, [] (KorvexAudioProcessorEditor& e) -> juce::Component& { return e.getVuMeter(); },
                  [] (KorvexAudioProcessorEditor& e) { e.getVuMeter().timerCallback(); });
}

void thdMeter (benchmark::State& state)
{
    displayFrame (state, [] (KorvexAudioProcessorEditor& e) -> juce::Component& { return e.getThdMeter(); },
                  [] (KorvexAudioProcessorEditor& e) { e.getThdMeter().timerCallback(); });
}

void thdScope (benchmark::State& state)
{
    displayFrame (state, [] (KorvexAudioProcessorEditor& e) -> juce::Component& { return e.getThdScope(); },
                  [] (KorvexAudioProcessorEditor& e) { e.getThdScope().timerCallback(); });
}
} // namespace

// Registration order is run order: the first construction must come before anything else.
BENCHMARK (editorConstructFirst)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (editorConstructNext)->Unit (benchmark::kMillisecond);
BENCHMARK (editorFirstFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (editorFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (needleVu)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (thdMeter)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (thdScope)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // Components, fonts and the image cache need the framework's GUI side and message manager.
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The processor and the shared knob art go while the framework is still up.
    processorHolder().reset();
    KorvexLookAndFeel::knobFilmstrip = {};
    KorvexLookAndFeel::knobFilmstripFrames = 0;
    return 0;
}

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
#include "ScreenWindow.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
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
        // The profiler's working setting: driven into 8:1 with a fast attack, the side chain
        // high-passed and the clipper on, so every display has something to show.
        for (const auto& [id, text] : { std::pair { "input", "12.0" }, { "output", "3.0" }, { "attack", "0.120" },
                                        { "release", "240" }, { "ratio", "8:1" }, { "scCutoff", "86" },
                                        { "clipDrive", "5.0" } })
            if (auto* param = p->parameterState.getParameter (id))
                param->setValueNotifyingHost (param->getValueForText (text));
    }
    return *p;
}

// The demo clip, decoded once; empty when it cannot be read.
const juce::AudioBuffer<float>& music()
{
    static const auto clip = []
    {
        juce::AudioBuffer<float> buffer;
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        if (std::unique_ptr<juce::AudioFormatReader> reader { formats.createReaderFor (juce::File (KORVEX_BENCH_CLIP)) })
        {
            buffer.setSize (2, (int) std::min<juce::int64> (reader->lengthInSamples, 48000 * 60));
            reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        }
        return buffer;
    }();
    return clip;
}

int editorsBuilt = 0;

// A window as a host keeps it: the processor is told before its editor goes. Its displays move
// with a clock of the benchmark's own, ticked by hand, instead of the window's 60 Hz timer.
struct Window
{
    Window() : editor (std::make_unique<KorvexAudioProcessorEditor> (sharedProcessor(), clock)) { ++editorsBuilt; }

    ~Window()
    {
        sharedProcessor().editorBeingDeleted (editor.get());
        editor.reset();
    }

    KorvexAudioProcessorEditor& operator*() { return *editor; }
    KorvexAudioProcessorEditor* operator->() { return editor.get(); }

    // Frames of the window's clock: the needle steps every frame, the THD displays every second.
    void advance (int frames)
    {
        for (int i = 0; i < frames; ++i)
            clock.tick();
    }

    juce::Component& display (const char* id)
    {
        auto* child = editor->findChildWithID (id);
        jassert (child != nullptr);
        return *child;
    }

    DisplayClock clock;
    std::unique_ptr<KorvexAudioProcessorEditor> editor;
};

// Plays one block of the demo clip through the processor (looped), or, when the clip cannot be
// read, of a tone whose level swells and falls over 97 blocks: the meter feeds change on every
// step as with music, whatever form the feeds take.
void feedMeters (int step)
{
    auto& p = sharedProcessor();
    static juce::AudioBuffer<float> block (2, 512);
    static juce::MidiBuffer midi;
    const auto& clip = music();
    const auto blocksInClip = clip.getNumSamples() / block.getNumSamples();
    if (blocksInClip > 0)
    {
        const auto start = (step % blocksInClip) * block.getNumSamples();
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            block.copyFrom (ch, 0, clip, ch % clip.getNumChannels(), start, block.getNumSamples());
    }
    else
    {
        const float phase = (float) (step % 97) / 97.0f;
        const float amplitude = 0.02f + 0.9f * phase * phase;
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (ch, i, amplitude * std::sin (0.0288f * (float) (step * block.getNumSamples() + i)));
    }
    p.processBlock (block, midi);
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
// Times constructing editors; each is destroyed outside the timing.
void timeConstructions (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto window = std::make_unique<Window>();
        benchmark::DoNotOptimize (window->editor.get());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

void editorConstructFirst (benchmark::State& state)
{
    if (editorsBuilt > 0)
        state.SkipWithError ("not the first editor in this process (repetitions or filters ran another first)");
    else
        timeConstructions (state);
}

void editorConstructNext (benchmark::State& state)
{
    {
        const Window warmUp; // the process has opened a window before
    }
    timeConstructions (state);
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
        window.advance (1);
        state.ResumeTiming();

        paintInto (image, *window, scale);
    }
    state.SetLabel ("1100x630 at scale " + std::to_string (state.range (0)));
}

// The window as a Linux host shows it while music plays (see test::ScreenWindow), with its own
// clock. Each iteration is one frame: the meters take the blocks played since the last one, the
// clock ticks, and the areas asked for are painted the way the Linux window paints them.
struct HostedWindow
{
    HostedWindow (float scale, test::ScreenWindow::Scaling scaling) : screen (*window, scale, scaling)
    {
        screen.repaint();
        screen.paintRequests();
    }

    Window window;
    test::ScreenWindow screen;
};

std::map<std::pair<int, test::ScreenWindow::Scaling>, std::unique_ptr<HostedWindow>>& hostedWindows()
{
    static std::map<std::pair<int, test::ScreenWindow::Scaling>, std::unique_ptr<HostedWindow>> windows;
    return windows;
}

// Frames of music as the window paints them: 48 kHz in 512-sample blocks is 1.5625 blocks a frame.
// Timed: the clock's tick (the displays' stepping and their repaint requests) and the paint.
// One window per scale for the whole run, past its first two seconds of music, so every run
// (and an instruction count under callgrind, see timedMusicFrame) sees the steady state.
struct MusicPlayer
{
    std::int64_t frames = 0;
    int blocksPlayed = 0;

    void playOneFrame()
    {
        ++frames;
        while ((std::int64_t) blocksPlayed * 16 < frames * 25)
            feedMeters (++blocksPlayed);
    }
};

// The timed work of one frame, apart so that callgrind can count it alone:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*timedMusicFrame*'
//            korvex_bench_editor --benchmark_filter='musicFrames240/1/'
// and divide the total by the calls callgrind_annotate shows for it.
[[gnu::noinline]] int timedMusicFrame (HostedWindow& hosted)
{
    hosted.window.advance (1);
    return hosted.screen.paintRequests();
}

void playMusicFrames (benchmark::State& state, test::ScreenWindow::Scaling scaling)
{
    static MusicPlayer player;
    auto& hosted = hostedWindows()[{ (int) state.range (0), scaling }];
    if (hosted == nullptr)
    {
        hosted = std::make_unique<HostedWindow> ((float) state.range (0), scaling);
        for (int i = 0; i < 120; ++i)
        {
            player.playOneFrame();
            hosted->window.advance (1);
            hosted->screen.paintRequests();
        }
    }

    double pixels = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        player.playOneFrame();
        state.ResumeTiming();

        pixels += timedMusicFrame (*hosted);
    }
    state.counters["pixels/frame"] = benchmark::Counter (pixels / (double) std::max<benchmark::IterationCount> (state.iterations(), 1));
    state.SetLabel ("scale " + std::to_string (state.range (0)));
}

// The scale as a standalone window has it: the desktop's.
void musicFrame (benchmark::State& state)
{
    playMusicFrames (state, test::ScreenWindow::Scaling::display);
}

// The scale as a VST3 host gives it on Linux: the wrapper scales the editor with a transform and
// paints itself black under it.
void musicFrameVst3 (benchmark::State& state)
{
    playMusicFrames (state, test::ScreenWindow::Scaling::hostTransform);
}

// One display repainted alone, as it does on each of its steps while music plays: `framesPerStep`
// frames of the window's clock between two paints.
void displayFrame (benchmark::State& state, const char* id, int framesPerStep)
{
    const auto scale = (float) state.range (0);
    Window window;
    auto& component = window.display (id);
    auto image = imageFor (component, scale);
    paintInto (image, component, scale);
    int step = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        feedMeters (++step);
        window.advance (framesPerStep);
        state.ResumeTiming();

        paintInto (image, component, scale);
    }
    state.SetLabel (std::to_string (component.getWidth()) + "x" + std::to_string (component.getHeight())
                    + " at scale " + std::to_string (state.range (0)));
}

void needleVu (benchmark::State& state)
{
    displayFrame (state, "vuMeter", 1);
}

void thdMeter (benchmark::State& state)
{
    displayFrame (state, "thdMeter", ThdDisplay::framesPerStep);
}

void thdScope (benchmark::State& state)
{
    displayFrame (state, "thdScope", ThdDisplay::framesPerStep);
}
} // namespace

// Registration order is run order: the first construction must come before anything else.
BENCHMARK (editorConstructFirst)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (editorConstructNext)->Unit (benchmark::kMillisecond);
BENCHMARK (editorFirstFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (editorFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (musicFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
// The same 240 frames of the clip on every run when filtered to alone (musicFrames240/1/): the
// instruction count per frame under callgrind compares two builds frame for frame.
BENCHMARK (musicFrame)->Name ("musicFrames240")->Arg (1)->Arg (2)->Iterations (240)->Unit (benchmark::kMicrosecond);
BENCHMARK (musicFrameVst3)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (musicFrameVst3)->Name ("musicFramesVst3_240")->Arg (2)->Iterations (240)->Unit (benchmark::kMicrosecond);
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
    // The windows, the processor and with them the shared window art go while the framework is
    // still up.
    hostedWindows().clear();
    processorHolder().reset();
    return 0;
}

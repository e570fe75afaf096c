// korvex-profile: what the Korvex window costs in a host, measured on the built VST3.
//
// Loads the bundle through JUCE's plug-in hosting as a DAW does, feeds it audio from a thread
// that keeps a 48 kHz, 512-sample real-time pace (silence, or a music clip looped), shows the
// plug-in's window on the X display (run it under xvfb-run) and reports:
//   - the CPU share of this process (getrusage; the X server is another process and not counted)
//     over N seconds per phase: window closed, open at rest (silence; power off with music
//     playing) and open with music; split into the audio thread and everything else;
//   - editor construction time, first window in the process and the next ones;
//   - resident memory added by each further open window (several instances, one window each).
//
// Usage: korvex-profile [--plugin <Korvex.vst3>] [--clip <audio file>] [--seconds N] [--settle N]
//                       [--windows N] [--scale S] [--refresh HZ] [--only cpu|construct|memory]
//                       [--threads]
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct Options
{
    juce::File plugin { KORVEX_PROFILE_VST3 };
    juce::File clip { KORVEX_PROFILE_CLIP };
    double seconds = 10.0;
    double settle = 3.0;
    int windows = 8;
    float scale = 1.0f;
    double refreshHz = 60.0;   // 0: the screen as the X server sets it up
    juce::String only;
    bool threads = false;
};

void printUsage()
{
    std::cerr << "usage: korvex-profile [--plugin <Korvex.vst3>] [--clip <audio file>] [--seconds N] [--settle N]\n"
                 "                      [--windows N] [--scale S] [--refresh HZ] [--only cpu|construct|memory]\n"
                 "                      [--threads]\n"
                 "Run it under a display, e.g. xvfb-run -a -s \"-screen 0 2560x1600x24\" korvex-profile\n";
}

bool parse (const juce::StringArray& args, Options& o)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--plugin" && hasValue)
            o.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        else if (a == "--clip" && hasValue)
            o.clip = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        else if (a == "--seconds" && hasValue)
            o.seconds = args[++i].getDoubleValue();
        else if (a == "--settle" && hasValue)
            o.settle = args[++i].getDoubleValue();
        else if (a == "--windows" && hasValue)
            o.windows = args[++i].getIntValue();
        else if (a == "--scale" && hasValue)
            o.scale = args[++i].getFloatValue();
        else if (a == "--refresh" && hasValue)
            o.refreshHz = args[++i].getDoubleValue();
        else if (a == "--only" && hasValue)
            o.only = args[++i];
        else if (a == "--threads")
            o.threads = true;
        else
        {
            std::cerr << "unknown or incomplete option '" << a << "'\n";
            return false;
        }
    }
    if (o.seconds <= 0.0 || o.settle < 0.0 || o.windows < 2 || o.scale <= 0.0f || o.refreshHz < 0.0
        || ! (o.only.isEmpty() || o.only == "cpu" || o.only == "construct" || o.only == "memory"))
    {
        std::cerr << "--seconds must be positive, --settle not negative, --windows at least 2, --scale positive,\n"
                     "--refresh not negative, --only one of cpu, construct, memory\n";
        return false;
    }
    return true;
}

double nowSeconds()
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

double processCpuSeconds()
{
    rusage u {};
    getrusage (RUSAGE_SELF, &u);
    return (double) u.ru_utime.tv_sec + (double) u.ru_stime.tv_sec + 1.0e-6 * (double) (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

double clockSeconds (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

// CPU time of the calling thread (the host's message thread when called from main()).
double threadCpuSeconds()
{
    return clockSeconds (CLOCK_THREAD_CPUTIME_ID);
}

// What one thread has used so far: CPU seconds, and how many times it has been put on a core
// (its wake-ups, roughly).
struct ThreadTime
{
    double seconds = 0.0;
    long long runs = 0;
};

// Every live thread of this process (tid -> its use), from /proc/self/task/*/schedstat.
std::map<int, ThreadTime> threadCpuTimes()
{
    std::map<int, ThreadTime> times;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                             juce::File::findDirectories))
    {
        const auto fields = juce::StringArray::fromTokens (entry.getFile().getChildFile ("schedstat").loadFileAsString(), false);
        if (fields.size() >= 3)
            times[entry.getFile().getFileName().getIntValue()] = { 1.0e-9 * (double) fields[0].getLargeIntValue(),
                                                                   fields[2].getLargeIntValue() };
    }
    return times;
}

double residentMegabytes()
{
    long pages = 0, resident = 0;
    if (auto* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (f);
    }
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

// Makes the first screen look like a desktop's: a mode that states its refresh rate, and the work
// area a window manager publishes (the framework reads the rate only where it finds one). Xvfb's
// modes carry no timing, so a window's vblank would run at the framework's fallback of 100 Hz; a
// producer's screen runs at 60 (or 120, 144 ...), and that is the pace the window's repaints
// follow. Done before the framework reads the screens. Returns the rate the screen now has, 0
// when it could not be set.
double setScreenRefreshRate (Display* display, double hz)
{
    int eventBase = 0, errorBase = 0;
    if (! XRRQueryExtension (display, &eventBase, &errorBase))
        return 0.0;

    const auto root = DefaultRootWindow (display);
    const std::unique_ptr<XRRScreenResources, decltype (&XRRFreeScreenResources)> resources (
        XRRGetScreenResources (display, root), XRRFreeScreenResources);
    if (resources == nullptr || resources->noutput < 1)
        return 0.0;

    auto output = resources->outputs[0];
    const std::unique_ptr<XRROutputInfo, decltype (&XRRFreeOutputInfo)> outputInfo (
        XRRGetOutputInfo (display, resources.get(), output), XRRFreeOutputInfo);
    if (outputInfo == nullptr || outputInfo->crtc == None)
        return 0.0;

    const std::unique_ptr<XRRCrtcInfo, decltype (&XRRFreeCrtcInfo)> crtc (
        XRRGetCrtcInfo (display, resources.get(), outputInfo->crtc), XRRFreeCrtcInfo);
    if (crtc == nullptr)
        return 0.0;

    char name[64];
    std::snprintf (name, sizeof (name), "%ux%u@%g", crtc->width, crtc->height, hz);
    XRRModeInfo mode {};
    mode.width = crtc->width;
    mode.height = crtc->height;
    mode.hTotal = crtc->width;
    mode.vTotal = crtc->height;
    mode.dotClock = (unsigned long) std::llround ((double) crtc->width * (double) crtc->height * hz);
    mode.name = name;
    mode.nameLength = (unsigned int) std::strlen (name);

    const auto id = XRRCreateMode (display, root, &mode);
    XRRAddOutputMode (display, output, id);
    const auto set = XRRSetCrtcConfig (display, resources.get(), outputInfo->crtc, CurrentTime, crtc->x, crtc->y, id,
                                       crtc->rotation, &output, 1);

    const long workArea[] = { crtc->x, crtc->y, (long) crtc->width, (long) crtc->height };
    XChangeProperty (display, root, XInternAtom (display, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (workArea), 4);
    XSync (display, False);

    return set == Success ? (double) mode.dotClock / ((double) mode.hTotal * (double) mode.vTotal) : 0.0;
}

// JUCE looks these up without creating them when its display connection opens; on a bare X
// server (Xvfb, no window manager) they are missing, and the first window fails with BadAtom.
// Interned on a connection kept open for the whole run (Xvfb forgets its atoms when its last
// client goes).
Display* openKeptDisplay()
{
    static Display* const display = XOpenDisplay (nullptr);
    return display;
}

bool internWindowManagerAtoms()
{
    auto* display = openKeptDisplay();
    if (display == nullptr)
        return false;
    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE",
                              "_NET_WM_STATE_HIDDEN" })
        XInternAtom (display, name, False);
    XSync (display, False);
    return true;
}

} // namespace

namespace juce
{
// The framework's own step of its Linux event loop: dispatches what is pending, else blocks in
// poll() until the next event, timer or message arrives.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Runs the host's message loop for a while: the plug-in's timers, repaints and window events all
// come through it. It sleeps between events as a DAW's loop does (the framework's
// runDispatchLoopUntil polls every millisecond, which would cost more than the window does).
void pump (double seconds)
{
    struct WakeUp final : juce::Timer
    {
        void timerCallback() override {}
    } wakeUp; // so the loop notices the end within 50 ms when nothing else happens
    wakeUp.startTimer (50);

    const auto end = nowSeconds() + seconds;
    while (nowSeconds() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (64) == name)
            return p;
    return nullptr;
}

void setText (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& text)
{
    if (auto* p = parameterNamed (plugin, name))
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->getValueForText (text));
        p->endChangeGesture();
    }
    else
        std::cerr << "warning: no parameter named " << name << "\n";
}

std::unique_ptr<juce::AudioPluginInstance> loadInstance (juce::AudioPluginFormatManager& formats,
                                                         const juce::File& bundle, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> types;
    for (auto* format : formats.getFormats())
        format->findAllTypesForFile (types, bundle.getFullPathName());
    if (types.isEmpty())
    {
        error = "no plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    auto instance = formats.createPluginInstance (*types.getFirst(), sampleRate, blockSize, error);
    if (instance == nullptr)
        return nullptr;

    // Stereo in and out, the side chain switched off, as most hosts insert an effect.
    auto layout = instance->getBusesLayout();
    for (int i = 0; i < layout.inputBuses.size(); ++i)
        layout.inputBuses.getReference (i) = i == 0 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
    if (! layout.outputBuses.isEmpty())
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    if (! instance->setBusesLayout (layout))
    {
        error = "the plug-in refused a stereo layout";
        return nullptr;
    }
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}

//==============================================================================
// Plays blocks into the plug-in at the pace of a 48 kHz audio interface with 512-sample buffers:
// one block per 10.7 ms deadline, sleeping in between, as a host's audio callback does.
class AudioFeeder
{
public:
    enum class Source { silence, music };

    AudioFeeder (juce::AudioPluginInstance& p, const juce::AudioBuffer<float>& musicToPlay)
        : plugin (p), music (musicToPlay),
          block (juce::jmax (2, juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels())), blockSize)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioFeeder()
    {
        running = false;
        thread.join();
    }

    void play (Source s) { source = s; }
    int threadId() const { return tid.load(); }
    int lateBlocks() const { return late.load(); }
    bool isRealtime() const { return realtime.load(); }

private:
    void run()
    {
        // A real-time priority when the system grants one; otherwise the default scheduling.
        sched_param param {};
        param.sched_priority = 10;
        realtime = pthread_setschedparam (pthread_self(), SCHED_FIFO, &param) == 0;
        tid = (int) gettid();

        const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration> (
            std::chrono::duration<double> (blockSize / sampleRate));
        auto deadline = std::chrono::steady_clock::now();
        juce::MidiBuffer midi;
        juce::int64 position = 0;

        while (running)
        {
            block.clear();
            if (source.load() == Source::music && music.getNumSamples() > 0)
            {
                for (int done = 0; done < blockSize;)
                {
                    const auto at = (int) (position % music.getNumSamples());
                    const auto n = juce::jmin (blockSize - done, music.getNumSamples() - at);
                    for (int ch = 0; ch < 2; ++ch)
                        block.copyFrom (ch, done, music, ch % music.getNumChannels(), at, n);
                    done += n;
                    position += n;
                }
            }
            midi.clear();
            plugin.processBlock (block, midi);

            deadline += period;
            const auto now = std::chrono::steady_clock::now();
            if (now > deadline)
            {
                ++late;
                deadline = now;
            }
            std::this_thread::sleep_until (deadline);
        }
    }

    juce::AudioPluginInstance& plugin;
    const juce::AudioBuffer<float>& music;
    juce::AudioBuffer<float> block;
    std::atomic<bool> running { true };
    std::atomic<Source> source { Source::silence };
    std::atomic<int> late { 0 };
    std::atomic<bool> realtime { false };
    std::atomic<int> tid { 0 };
    std::thread thread;
};

//==============================================================================
struct Window
{
    explicit Window (juce::AudioPluginInstance& plugin, float scale)
    {
        const auto start = nowSeconds();
        const auto cpuStart = threadCpuSeconds();
        editor.reset (plugin.createEditorIfNeeded());
        constructionMs = 1000.0 * (nowSeconds() - start);
        constructionCpuMs = 1000.0 * (threadCpuSeconds() - cpuStart);
        if (editor == nullptr)
            return;
        if (scale != 1.0f)
            editor->setScaleFactor (scale);
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    double constructionMs = 0.0, constructionCpuMs = 0.0;
};

struct Phase
{
    const char* name;
    bool windowOpen;
    AudioFeeder::Source source;
    bool powerOn;
};

int profileCpu (const Options& o, juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& music)
{
    auto* power = parameterNamed (plugin, "Power");
    const Phase phases[] = {
        { "window closed, silence", false, AudioFeeder::Source::silence, true },
        { "window closed, music", false, AudioFeeder::Source::music, true },
        { "window open, music", true, AudioFeeder::Source::music, true },
        { "window open, silence (at rest)", true, AudioFeeder::Source::silence, true },
        { "window open, power off, music (at rest)", true, AudioFeeder::Source::music, false },
    };

    AudioFeeder feeder (plugin, music);
    std::unique_ptr<Window> window;

    std::printf ("\nCPU share of one core over %.0f s per phase (after %.0f s to settle)\n", o.seconds, o.settle);
    // message: the host's message thread, where the plug-in's window lives while it is open;
    // other: every further thread alive at the end of the phase (the framework's timer threads,
    // the plug-in's own message thread while no window is attached, ...); gone: threads that
    // ended during the phase (the rest of the process's time).
    std::printf ("%-42s %9s %9s %9s %9s %9s\n", "phase", "process", "audio", "message", "other", "gone");
    for (const auto& phase : phases)
    {
        if (power != nullptr)
            power->setValueNotifyingHost (phase.powerOn ? 1.0f : 0.0f);
        feeder.play (phase.source);
        if (phase.windowOpen && window == nullptr)
            window = std::make_unique<Window> (plugin, o.scale);
        if (! phase.windowOpen && window != nullptr)
            window.reset();

        pump (o.settle);
        const auto threads0 = threadCpuTimes();
        const auto wall0 = nowSeconds(), cpu0 = processCpuSeconds();
        pump (o.seconds);
        const auto wall = nowSeconds() - wall0, cpu = processCpuSeconds() - cpu0;
        const auto threads1 = threadCpuTimes();

        double audio = 0.0, message = 0.0, other = 0.0;
        juce::StringArray perThread;
        auto percent = [wall] (double seconds) { return 100.0 * seconds / wall; };
        for (const auto& [tid, time] : threads1)
        {
            const auto before = threads0.count (tid) != 0 ? threads0.at (tid) : ThreadTime {};
            const auto used = time.seconds - before.seconds;
            const auto runsPerSecond = (double) (time.runs - before.runs) / wall;
            (tid == (int) getpid() ? message : tid == feeder.threadId() ? audio : other) += used;
            const auto name = juce::File ("/proc/self/task/" + juce::String (tid) + "/comm").loadFileAsString().trim();
            perThread.add ("    thread " + juce::String (tid) + " " + name.paddedRight (' ', 16)
                           + (juce::String (percent (used), 2) + "%").paddedLeft (' ', 7) + ", "
                           + juce::String (juce::roundToInt (runsPerSecond)) + " runs/s");
        }
        std::printf ("%-42s %8.2f%% %8.2f%% %8.2f%% %8.2f%% %8.2f%%\n", phase.name, percent (cpu), percent (audio),
                     percent (message), percent (other), percent (juce::jmax (0.0, cpu - audio - message - other)));
        if (o.threads)
            std::printf ("%s\n", perThread.joinIntoString ("\n").toRawUTF8());
        std::fflush (stdout);
    }
    window.reset();
    pump (0.2);
    if (power != nullptr)
        power->setValueNotifyingHost (1.0f);
    std::printf ("audio thread: %s scheduling, %d late block(s)\n", feeder.isRealtime() ? "SCHED_FIFO" : "normal",
                 feeder.lateBlocks());
    return 0;
}

int profileConstruction (const Options& o, juce::AudioPluginInstance& plugin)
{
    constexpr int next = 6;
    std::vector<double> wall, cpu;
    for (int i = 0; i <= next; ++i)
    {
        Window window (plugin, o.scale);
        if (window.editor == nullptr)
        {
            std::cerr << "the plug-in made no editor\n";
            return 1;
        }
        wall.push_back (window.constructionMs);
        cpu.push_back (window.constructionCpuMs);
        pump (0.5); // shown and painted, then closed again
    }
    auto median = [] (std::vector<double> v)
    {
        std::sort (v.begin() + 1, v.end());
        return v[1 + (v.size() - 1) / 2];
    };
    std::printf ("\neditor construction (createEditorIfNeeded through the VST3 view)   wall      CPU\n");
    std::printf ("first window in the process                                  %8.1f %8.1f ms\n", wall.front(), cpu.front());
    std::printf ("next windows, median of %d                                    %8.1f %8.1f ms\n", next, median (wall),
                 median (cpu));
    std::fflush (stdout);
    return 0;
}

int profileMemory (const Options& o, juce::AudioPluginFormatManager& formats,
                   std::unique_ptr<juce::AudioPluginInstance> first)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    instances.push_back (std::move (first));
    juce::String error;
    while ((int) instances.size() < o.windows)
    {
        auto instance = loadInstance (formats, o.plugin, error);
        if (instance == nullptr)
        {
            std::cerr << "loading instance " << instances.size() + 1 << " failed: " << error << "\n";
            return 1;
        }
        instances.push_back (std::move (instance));
    }
    pump (1.0);

    std::vector<double> resident { residentMegabytes() };
    std::vector<std::unique_ptr<Window>> windows;
    for (auto& instance : instances)
    {
        windows.push_back (std::make_unique<Window> (*instance, o.scale));
        // Painted, caches built; the first and the last are given longer, as their readings
        // make the figure.
        const bool counts = windows.size() == 1 || (int) windows.size() == o.windows;
        pump (counts ? juce::jmax (1.0, o.settle) : 1.0);
        resident.push_back (residentMegabytes());
    }

    std::printf ("\nresident memory, %d instances loaded, windows opened one by one\n", o.windows);
    std::printf ("no window                    %8.1f MB\n", resident[0]);
    for (size_t i = 1; i < resident.size(); ++i)
        std::printf ("%2zu window(s)                  %8.1f MB  (%+.1f)\n", i, resident[i], resident[i] - resident[i - 1]);
    std::printf ("first window adds            %8.1f MB\n", resident[1] - resident[0]);
    std::printf ("each further window adds     %8.1f MB  (mean of %d)\n",
                 (resident.back() - resident[1]) / (double) (o.windows - 1), o.windows - 1);

    windows.clear();
    pump (0.2);
    for (auto& instance : instances)
        instance->releaseResources();
    return 0;
}

int run (const Options& o)
{
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());

    juce::AudioBuffer<float> music;
    if (o.only.isEmpty() || o.only == "cpu")
    {
        juce::AudioFormatManager readers;
        readers.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (readers.createReaderFor (o.clip));
        if (reader == nullptr || reader->lengthInSamples <= 0)
        {
            std::cerr << "cannot read the clip " << o.clip.getFullPathName() << "\n";
            return 1;
        }
        // Decoded once, up front: the audio thread only copies.
        music.setSize ((int) juce::jmax (1u, juce::jmin (2u, reader->numChannels)),
                       (int) juce::jmin (reader->lengthInSamples, (juce::int64) (sampleRate * 120)));
        reader->read (&music, 0, music.getNumSamples(), 0, true, true);
        if (reader->sampleRate != sampleRate)
            std::cerr << "note: the clip is " << reader->sampleRate << " Hz; its samples are played at 48 kHz\n";
    }

    juce::String error;
    auto plugin = loadInstance (formats, o.plugin, error);
    if (plugin == nullptr)
    {
        std::cerr << "cannot load " << o.plugin.getFullPathName() << ": " << error << "\n";
        return 1;
    }

    const auto* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto refresh = screen != nullptr ? screen->verticalFrequencyHz.value_or (0.0) : 0.0;
    std::printf ("korvex-profile: %s\n%s, %.0f Hz, %d-sample blocks, window scale %.2f, screen %s\n",
                 o.plugin.getFullPathName().toRawUTF8(), plugin->getName().toRawUTF8(), sampleRate, blockSize, o.scale,
                 refresh > 0.0 ? (juce::String (refresh, 1) + " Hz").toRawUTF8()
                               : "without a refresh rate (vblank at the framework's fallback)");

    // A working setting, so the needle and the THD displays have music to show: driven into
    // 8:1 with a fast attack, the side chain high-passed and the clipper on.
    for (const auto& [name, text] : { std::pair { "Input", "12.0" }, { "Output", "3.0" }, { "Attack", "0.120" },
                                      { "Release", "240" }, { "Ratio", "8:1" }, { "SC HPF", "86" },
                                      { "Clip Drive", "5.0" } })
        setText (*plugin, name, text);

    // Construction first: only the process's first editor meets empty shared caches.
    int result = 0;
    if (o.only.isEmpty() || o.only == "construct")
        result |= profileConstruction (o, *plugin);
    if (o.only.isEmpty() || o.only == "cpu")
        result |= profileCpu (o, *plugin, music);
    if (o.only.isEmpty() || o.only == "memory")
        result |= profileMemory (o, formats, std::move (plugin));
    else
        plugin->releaseResources();
    return result;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    Options options;
    if (args.contains ("--help") || args.contains ("-h"))
    {
        printUsage();
        return 0;
    }
    if (! parse (args, options))
    {
        printUsage();
        return 2;
    }

    if (! internWindowManagerAtoms())
    {
        std::cerr << "no display: run it under xvfb-run (or on an X session)\n";
        return 1;
    }
    if (options.refreshHz > 0.0 && setScreenRefreshRate (openKeptDisplay(), options.refreshHz) <= 0.0)
        std::cerr << "note: the screen's refresh rate could not be set; windows pace at what the framework assumes\n";
    const juce::ScopedJuceInitialiser_GUI juce;
    return run (options);
}

// A loaded plug-in with its window closed must leave the machine alone: no thread of the host
// process may wake hundreds of times a second because Korvex is loaded. The plug-in's own
// message thread (Linux, while no host run loop drives it) used to sleep 1 ms and look again.
// Checked through the VST3: the LV2 wrapper runs the same message thread, but JUCE's own LV2
// host, which these tests use, polls its worker queue every millisecond in a thread of its own.

#include "PluginHost.h"
#include "ThreadSleeps.h"

namespace
{
using korvex::host::Format;

class HostIdle : public korvex::host::PluginTest
{
};

TEST_F (HostIdle, Vst3NoThreadWakesHundredsOfTimesASecondWithTheWindowClosed)
{
    auto* plugin = load (Format::vst3);
    ASSERT_NE (plugin, nullptr);

    // Let the plug-in's threads start and settle, then watch one second of doing nothing.
    juce::Thread::sleep (300);
    const auto before = korvex::test::sleepsByThread();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    juce::Thread::sleep (1000);
    const auto after = korvex::test::sleepsByThread();
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

    // The busiest legitimate thread is a framework timer thread serving a 60 Hz timer, which
    // wakes twice per tick; a thread polling every millisecond wakes close to 1000 times.
    constexpr double limitPerSecond = 400.0;

    for (const auto& [thread, switches] : after)
    {
        const auto it = before.find (thread);
        if (it == before.end())
            continue;

        const auto perSecond = (double) (switches - it->second) / seconds;
        EXPECT_LT (perSecond, limitPerSecond) << "thread " << thread << " of the host woke " << perSecond
                                              << " times a second with Korvex loaded and idle";
    }
}
} // namespace

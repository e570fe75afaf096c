// processBlock must neither allocate nor lock: checked with the interposed allocator and lock
// functions of RealtimeDetector, in steady state and right after every kind of parameter change.

#include "../dsp/ProcessorHarness.h"
#include "RealtimeDetector.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <semaphore.h>
#include <shared_mutex>
#include <vector>

using namespace korvex;

namespace
{
using korvex::test::ProcessorHarness;
using korvex::test::RealtimeCounts;
using korvex::test::RealtimeProbe;

// Keeps the compiler from eliding an allocation paired with its release.
void* volatile sink = nullptr;

// The detectors themselves: each action must show up in the right counter while armed, and
// nothing may be counted while disarmed.
struct Control
{
    const char* name;
    std::function<void()> action;
    bool allocates, locks;
};

std::vector<Control> controls()
{
    return {
        { "operator new", [] { auto* p = new int (3); sink = p; delete static_cast<int*> (sink); }, true, false },
        { "vector growth", [] { std::vector<float> v; v.resize (1000); }, true, false },
        { "malloc", [] { sink = malloc (64); free (sink); }, true, false },
        { "juce::HeapBlock", [] { juce::HeapBlock<float> b (128); sink = b.get(); }, true, false },
        { "side-chain filter grown to second order", []
          {
              korvex::SideChainHighPass fresh;
              fresh.prepare (48000.0);
          }, true, false },
        { "std::mutex", [] { static std::mutex m; std::lock_guard<std::mutex> g (m); }, false, true },
        { "juce::CriticalSection", [] { static juce::CriticalSection c; const juce::ScopedLock l (c); }, false, true },
        { "std::shared_mutex, shared", [] { static std::shared_mutex m; std::shared_lock<std::shared_mutex> l (m); }, false, true },
        { "std::shared_mutex, exclusive", [] { static std::shared_mutex m; std::unique_lock<std::shared_mutex> l (m); }, false, true },
        { "try_lock", [] { static std::mutex m; if (m.try_lock()) m.unlock(); }, false, true },
        { "semaphore", [] { static sem_t s; static bool init = (sem_init (&s, 0, 1), true); juce::ignoreUnused (init); sem_trywait (&s); sem_post (&s); }, false, true },
    };
}

// The allocation detector interposes the C allocator; a sanitizer build leaves malloc and
// operator new to the sanitizer runtime (RealtimeDetector.cpp), so nothing could be seen there.
class SkippedUnderSanitizers
{
protected:
    static bool sanitized()
    {
#if KORVEX_SANITIZED
        return true;
#else
        return false;
#endif
    }
    static constexpr const char* skipReason =
        "sanitizer build: AddressSanitizer supplies malloc and operator new, so allocations on the audio "
        "thread cannot be detected here; the normal build runs this test";
};

class DetectorControl : public ::testing::TestWithParam<size_t>, protected SkippedUnderSanitizers
{
protected:
    void SetUp() override
    {
        if (sanitized())
            GTEST_SKIP() << skipReason;
    }
};

TEST_P (DetectorControl, CountsWhileArmedOnly)
{
    const auto control = controls()[GetParam()];
    SCOPED_TRACE (control.name);

    control.action(); // first use may set things up; the next must still be seen
    RealtimeCounts armedCounts;
    {
        RealtimeProbe probe;
        control.action();
        armedCounts = probe.counts();
    }
    EXPECT_EQ (armedCounts.allocations > 0, control.allocates);
    EXPECT_EQ (armedCounts.locks > 0, control.locks);

    control.action(); // disarmed: a new probe starts from zero and sees nothing of this
    RealtimeProbe probe;
    EXPECT_EQ (probe.counts().allocations, 0u);
    EXPECT_EQ (probe.counts().locks, 0u);
}

INSTANTIATE_TEST_SUITE_P (Detectors, DetectorControl, ::testing::Range<size_t> (0, controls().size()));

// Runs one block under the probe and returns what it did.
RealtimeCounts processArmed (ProcessorHarness& h, std::vector<std::vector<float>>& main,
                             const std::vector<std::vector<float>>& sc, int offset, int n)
{
    // The harness copies into its buffer outside the probe; only processBlock runs armed.
    const int M = h.mainChannels(), S = h.sideChainChannels();
    h.buffer.setSize (M + S, n, false, false, true);
    for (int ch = 0; ch < M; ++ch)
        h.buffer.copyFrom (ch, 0, main[(size_t) ch].data() + offset, n);
    for (int ch = 0; ch < S; ++ch)
        h.buffer.copyFrom (M + ch, 0, sc[(size_t) ch % sc.size()].data() + offset, n);

    RealtimeProbe probe;
    h.processor->processBlock (h.buffer, h.midi);
    return probe.counts();
}

struct Layout
{
    int main, sideChain;
};

class RealtimeProcessBlock : public ::testing::TestWithParam<Layout>, protected SkippedUnderSanitizers
{
protected:
    void SetUp() override
    {
        if (sanitized())
            GTEST_SKIP() << skipReason;
    }
};

// Every parameter through a series of values, one change per block, plus steady blocks and odd
// block sizes; the first block after prepareToPlay is included.
TEST_P (RealtimeProcessBlock, NeverAllocatesNorLocks)
{
    const auto layout = GetParam();
    ProcessorHarness h (layout.main, layout.sideChain, 48000.0, 512);

    const int length = 48000;
    std::vector<std::vector<float>> main, sc;
    for (int ch = 0; ch < layout.main; ++ch)
        main.push_back (korvex::test::variedSignal (3 + ch, length));
    sc.push_back (korvex::test::variedSignal (9, length, 48000.0, 2.0f));

    struct Change
    {
        const char* id;
        std::vector<float> values;
    };
    const std::vector<Change> changes {
        { "scCutoff", { 150.0f, 20.0f, 20.5f, 500.0f, 87.0f, 20.01f, 300.0f } },
        { "ratio", { 5.0f, 0.0f, 3.0f, 5.0f, 1.0f } },
        { "attack", { 0.02f, 0.5f, 0.8f } },
        { "release", { 1100.0f, 50.0f, 400.0f } },
        { "input", { 50.0f, -20.0f, 12.0f } },
        { "output", { 24.0f, -40.0f, 0.0f } },
        { "clipDrive", { 24.0f, 0.0f, 9.0f } },
        { "limit", { 0.0f, 1.0f, 0.0f } },
        { "clipOn", { 0.0f, 1.0f } },
        { "externalSc", { 1.0f, 0.0f, 1.0f } },
        { "power", { 0.0f, 1.0f, 0.0f, 1.0f } },
    };

    int position = 0;
    int block = 0;
    const auto run = [&] (int n, const std::string& what)
    {
        if (position + n > length)
            position = 0;
        const auto counts = processArmed (h, main, sc, position, n);
        position += n;
        ++block;
        EXPECT_EQ (counts.allocations, 0u) << what << " (block " << block << ")";
        EXPECT_EQ (counts.deallocations, 0u) << what << " (block " << block << ")";
        EXPECT_EQ (counts.locks, 0u) << what << " (block " << block << ")";
    };

    run (512, "first block after prepareToPlay");
    for (int i = 0; i < 20; ++i)
        run (512, "steady state");
    for (int n : { 1, 0, 17, 333, 512 })
        run (n, "block of " + std::to_string (n));

    for (const auto& change : changes)
        for (float value : change.values)
        {
            h.set (change.id, value);
            run (256, std::string (change.id) + " set to " + std::to_string (value));
            run (256, std::string (change.id) + " settled at " + std::to_string (value));
        }

    // A new preparation (as after a sample-rate change) and straight back to processing.
    h.processor->releaseResources();
    h.processor->setRateAndBufferSizeDetails (96000.0, 512);
    h.processor->prepareToPlay (96000.0, 512);
    h.set ("scCutoff", 222.0f);
    run (512, "first block after a new prepareToPlay with a new cutoff");
}

INSTANTIATE_TEST_SUITE_P (Layouts, RealtimeProcessBlock,
                          ::testing::Values (Layout { 2, 0 }, Layout { 1, 0 }, Layout { 2, 1 }, Layout { 2, 2 },
                                             Layout { 1, 2 }),
                          [] (const auto& testInfo)
                          {
                              return std::string (testInfo.param.main == 1 ? "mono" : "stereo") + "_sidechain"
                                   + std::to_string (testInfo.param.sideChain);
                          });
} // namespace

#pragma once

#include "Dsp/CompressorChain.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

namespace korvex
{
// The four display values the audio thread hands to the windows: input and output level (dBFS,
// floor -100), gain reduction (dB, 0 or more) and clipper activity (0 ... 1).
//
// The audio thread appends one entry per block to a ring and bumps a sequence number; it never
// waits and allocates nothing. Every display keeps its own Reader (a cursor into the ring), so a
// short block that comes and goes between two timer ticks still reaches each display, however
// many displays and windows follow the same feeds. A reader that falls further behind than the
// ring holds (4096 blocks: over five seconds of 64-sample blocks at 48 kHz) sees the newest
// 4096 blocks only.
class MeterFeeds
{
public:
    static constexpr std::uint64_t capacity = 4096; // a power of two

    // Values as a fresh processor shows them.
    static constexpr BlockPeaks atRest() noexcept { return {}; }

    // The larger of each value: highest levels, most reduction, most clipper activity.
    static BlockPeaks largestOf (const BlockPeaks& a, const BlockPeaks& b) noexcept
    {
        return { std::max (a.inputDb, b.inputDb), std::max (a.outputDb, b.outputDb),
                 std::max (a.gainReductionDb, b.gainReductionDb), std::max (a.clipActivity, b.clipActivity) };
    }

    // Audio thread, once at the end of every block. Values that are not numbers read as the
    // floor; infinities are clamped, so every reader only ever sees finite values.
    void publish (const BlockPeaks& peaks) noexcept
    {
        const auto seq = sequence.load (std::memory_order_relaxed);
        auto& entry = ring[(size_t) (seq & (capacity - 1))];
        entry.inputDb.store (finiteAtLeast (peaks.inputDb, floorDb), std::memory_order_relaxed);
        entry.outputDb.store (finiteAtLeast (peaks.outputDb, floorDb), std::memory_order_relaxed);
        entry.gainReductionDb.store (finiteAtLeast (peaks.gainReductionDb, 0.0f), std::memory_order_relaxed);
        entry.clipActivity.store (finiteAtLeast (peaks.clipActivity, 0.0f), std::memory_order_relaxed);
        sequence.store (seq + 1, std::memory_order_release);
    }

    // The latest block's values (the construction values before the first block). Any thread.
    BlockPeaks latest() const noexcept
    {
        const auto end = sequence.load (std::memory_order_acquire);
        return end == 0 ? atRest() : read (end - 1);
    }

    // Number of blocks published so far.
    std::uint64_t blocksPublished() const noexcept { return sequence.load (std::memory_order_acquire); }

    // One display's view of the feeds. Not shared between threads: each display owns one.
    class Reader
    {
    public:
        // Starts at the current block: what was published before is not taken again.
        explicit Reader (const MeterFeeds& source) noexcept
            : feeds (&source), cursor (source.blocksPublished())
        {
        }

        // The largest value of each feed (highest levels, most reduction, most clipper activity)
        // over the blocks published since the last take. When none came, the latest block's
        // values: a host that stops calling the processor leaves the feeds where they were.
        BlockPeaks take() noexcept
        {
            const auto end = feeds->sequence.load (std::memory_order_acquire);

            if (end == cursor)
                return end == 0 ? atRest() : feeds->read (end - 1);

            auto first = end - cursor > capacity ? end - capacity : cursor;
            auto result = feeds->read (first);

            while (++first < end)
                result = largestOf (result, feeds->read (first));

            cursor = end;
            return result;
        }

    private:
        const MeterFeeds* feeds;
        std::uint64_t cursor;
    };

private:
    static constexpr float floorDb = -100.0f;

    static float finiteAtLeast (float value, float lowest) noexcept
    {
        if (! (value >= lowest)) // also NaN
            return lowest;
        return std::min (value, std::numeric_limits<float>::max());
    }

    struct Entry
    {
        std::atomic<float> inputDb { floorDb };
        std::atomic<float> outputDb { floorDb };
        std::atomic<float> gainReductionDb { 0.0f };
        std::atomic<float> clipActivity { 0.0f };
    };

    BlockPeaks read (std::uint64_t index) const noexcept
    {
        const auto& entry = ring[(size_t) (index & (capacity - 1))];
        BlockPeaks peaks;
        peaks.inputDb = entry.inputDb.load (std::memory_order_relaxed);
        peaks.outputDb = entry.outputDb.load (std::memory_order_relaxed);
        peaks.gainReductionDb = entry.gainReductionDb.load (std::memory_order_relaxed);
        peaks.clipActivity = entry.clipActivity.load (std::memory_order_relaxed);
        return peaks;
    }

    std::array<Entry, capacity> ring;
    std::atomic<std::uint64_t> sequence { 0 };

    static_assert ((capacity & (capacity - 1)) == 0, "the ring index is a mask");
    static_assert (std::atomic<float>::is_always_lock_free, "feeds are read and written without locks");
    static_assert (std::atomic<std::uint64_t>::is_always_lock_free, "feeds are read and written without locks");
};
} // namespace korvex

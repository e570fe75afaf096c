#pragma once

// Counts heap operations and lock acquisitions made by the current thread while a probe is
// armed. The C allocator (which operator new and the framework's heap blocks use) and the
// pthread lock entry points are interposed by this executable (RealtimeDetector.cpp).

#include <cstddef>

namespace korvex::test
{
struct RealtimeCounts
{
    std::size_t allocations = 0; // malloc, calloc, realloc, memalign and friends
    std::size_t deallocations = 0;
    std::size_t locks = 0; // mutex, rwlock, spin lock and semaphore waits, including try-variants
};

// Arms the detector for this thread for its lifetime; counts() reads what happened so far.
class RealtimeProbe
{
public:
    RealtimeProbe() noexcept;
    ~RealtimeProbe();
    RealtimeCounts counts() const noexcept;

    RealtimeProbe (const RealtimeProbe&) = delete;
    RealtimeProbe& operator= (const RealtimeProbe&) = delete;
};
} // namespace korvex::test

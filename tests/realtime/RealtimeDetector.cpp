/*
 * Replaces the C allocator entry points and the pthread and semaphore lock calls for the whole
 * test executable. Each replacement bumps a thread-local counter when this thread has a probe
 * armed, then forwards to the real function. Allocators forward straight to the C library's
 * __libc_* functions. Lock calls forward through pointers found with dlsym(RTLD_NEXT), which are
 * cached and resolved once at static initialisation. A RealtimeProbe zeroes the counters and arms
 * them for its lifetime, and counts() copies them out.
 */
#include "RealtimeDetector.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <cerrno>
#include <ctime>

namespace
{
// Thread-local and plain: touched from inside malloc, so nothing here may allocate or lock.
thread_local bool armed = false;
// Per thread, so work on other threads never adds to a probe's counts.
thread_local korvex::test::RealtimeCounts tally;

inline void noteAllocation() noexcept
{
    if (armed)
        ++tally.allocations;
}

inline void noteLock() noexcept
{
    if (armed)
        ++tally.locks;
}

// RTLD_NEXT finds the next definition after this executable's, which is the real library function;
// the result is cached in the given pointer.
template <typename Function>
Function next (Function& cache, const char* name) noexcept
{
    if (cache == nullptr)
        cache = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
    return cache;
}

using MutexFn = int (*) (pthread_mutex_t*);
using MutexTimedFn = int (*) (pthread_mutex_t*, const timespec*);
using RwFn = int (*) (pthread_rwlock_t*);
using RwTimedFn = int (*) (pthread_rwlock_t*, const timespec*);
using SpinFn = int (*) (pthread_spinlock_t*);
using SemFn = int (*) (sem_t*);
using SemTimedFn = int (*) (sem_t*, const timespec*);

MutexFn realMutexLock, realMutexTrylock;
MutexTimedFn realMutexTimedlock;
RwFn realRdlock, realWrlock, realTryrdlock, realTrywrlock;
RwTimedFn realTimedrdlock, realTimedwrlock;
SpinFn realSpinLock, realSpinTrylock;
SemFn realSemWait, realSemTrywait;
SemTimedFn realSemTimedwait;

// Resolve everything up front, so that the first lock taken while armed does not count the
// resolver's own allocations.
[[maybe_unused]] const bool resolved = []
{
    next (realMutexLock, "pthread_mutex_lock");
    next (realMutexTrylock, "pthread_mutex_trylock");
    next (realMutexTimedlock, "pthread_mutex_timedlock");
    next (realRdlock, "pthread_rwlock_rdlock");
    next (realWrlock, "pthread_rwlock_wrlock");
    next (realTryrdlock, "pthread_rwlock_tryrdlock");
    next (realTrywrlock, "pthread_rwlock_trywrlock");
    next (realTimedrdlock, "pthread_rwlock_timedrdlock");
    next (realTimedwrlock, "pthread_rwlock_timedwrlock");
    next (realSpinLock, "pthread_spin_lock");
    next (realSpinTrylock, "pthread_spin_trylock");
    next (realSemWait, "sem_wait");
    next (realSemTrywait, "sem_trywait");
    next (realSemTimedwait, "sem_timedwait");
    return true;
}();
} // namespace

namespace korvex::test
{
// The counters are zeroed before arming, so a second probe on the same thread starts at zero.
RealtimeProbe::RealtimeProbe() noexcept
{
    tally = {};
    armed = true;
}

// Disarming leaves tally unchanged; only a new probe resets it.
RealtimeProbe::~RealtimeProbe() { armed = false; }

RealtimeCounts RealtimeProbe::counts() const noexcept { return tally; }
} // namespace korvex::test

extern "C"
{
// A sanitizer build keeps the sanitizer's own allocator (it checks every heap access through
// it): the allocation counters stay at zero there and the tests say they are skipped.
#if ! KORVEX_SANITIZED
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);

// Calls __libc_malloc directly rather than through dlsym, so an allocation never needs a symbol
// lookup, which might itself allocate.
void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

void* memalign (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

// Served by __libc_memalign, with one allocation counted.
void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

// On failure *out is left untouched and ENOMEM is returned; any other result counts as one
// allocation.
int posix_memalign (void** out, size_t alignment, size_t size)
{
    noteAllocation();
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}

void free (void* p)
{
    // Null frees are not counted, so deallocations tracks only real releases.
    if (p != nullptr && armed)
        ++tally.deallocations;
    __libc_free (p);
}
#endif

// The lock replacements sit outside the sanitizer guard, so locks are counted in every build. Try
// and timed variants count as one lock even when they fail to acquire.
int pthread_mutex_lock (pthread_mutex_t* m)
{
    noteLock();
    return next (realMutexLock, "pthread_mutex_lock") (m);
}

int pthread_mutex_trylock (pthread_mutex_t* m)
{
    noteLock();
    return next (realMutexTrylock, "pthread_mutex_trylock") (m);
}

int pthread_mutex_timedlock (pthread_mutex_t* m, const timespec* t)
{
    noteLock();
    return next (realMutexTimedlock, "pthread_mutex_timedlock") (m, t);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* l)
{
    noteLock();
    return next (realRdlock, "pthread_rwlock_rdlock") (l);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* l)
{
    noteLock();
    return next (realWrlock, "pthread_rwlock_wrlock") (l);
}

int pthread_rwlock_tryrdlock (pthread_rwlock_t* l)
{
    noteLock();
    return next (realTryrdlock, "pthread_rwlock_tryrdlock") (l);
}

int pthread_rwlock_trywrlock (pthread_rwlock_t* l)
{
    noteLock();
    return next (realTrywrlock, "pthread_rwlock_trywrlock") (l);
}

int pthread_rwlock_timedrdlock (pthread_rwlock_t* l, const timespec* t)
{
    noteLock();
    return next (realTimedrdlock, "pthread_rwlock_timedrdlock") (l, t);
}

int pthread_rwlock_timedwrlock (pthread_rwlock_t* l, const timespec* t)
{
    noteLock();
    return next (realTimedwrlock, "pthread_rwlock_timedwrlock") (l, t);
}

int pthread_spin_lock (pthread_spinlock_t* l)
{
    noteLock();
    return next (realSpinLock, "pthread_spin_lock") (l);
}

int pthread_spin_trylock (pthread_spinlock_t* l)
{
    noteLock();
    return next (realSpinTrylock, "pthread_spin_trylock") (l);
}

int sem_wait (sem_t* s)
{
    noteLock();
    return next (realSemWait, "sem_wait") (s);
}

int sem_trywait (sem_t* s)
{
    noteLock();
    return next (realSemTrywait, "sem_trywait") (s);
}

int sem_timedwait (sem_t* s, const timespec* t)
{
    noteLock();
    return next (realSemTimedwait, "sem_timedwait") (s, t);
}
}

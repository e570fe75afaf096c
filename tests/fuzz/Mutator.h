#pragma once

// Deterministic mutation of valid inputs, shared by every fuzz test (state blocks, host chunks,
// render inputs). A run is fixed by its seed: the same seed gives the same inputs, so a failure
// is replayed with KORVEX_FUZZ_SEED and the reported round.
//
// How long a run lasts: by default a bounded number of rounds (seconds in the test suite);
// KORVEX_FUZZ_SECONDS=N runs each fuzz test for N seconds instead (tests/fuzz/README.md).

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace korvex::fuzz
{
using Bytes = std::vector<std::uint8_t>;

inline Bytes toBytes (const juce::MemoryBlock& block)
{
    const auto* d = static_cast<const std::uint8_t*> (block.getData());
    return Bytes (d, d + block.getSize());
}

inline Bytes toBytes (const std::string& text) { return Bytes (text.begin(), text.end()); }

// The run's length and seed, from the environment.
struct Budget
{
    std::uint64_t seed = 20261212;
    long rounds = 0;     // rounds when no time is set
    double seconds = 0.0; // > 0: run for this long instead

    static Budget fromEnvironment (long defaultRounds)
    {
        Budget b;
        b.rounds = defaultRounds;
        if (const auto* s = std::getenv ("KORVEX_FUZZ_SEED"))
            b.seed = std::strtoull (s, nullptr, 10);
        if (const auto* s = std::getenv ("KORVEX_FUZZ_SECONDS"))
            b.seconds = std::strtod (s, nullptr);
        if (const auto* s = std::getenv ("KORVEX_FUZZ_ROUNDS"))
            b.rounds = std::strtol (s, nullptr, 10);
        return b;
    }
};

// Counts rounds against a budget: while (clock.next()) { ... clock.round() ... }.
class RoundClock
{
public:
    explicit RoundClock (const Budget& b) : budget (b), start (std::chrono::steady_clock::now()) {}

    bool next()
    {
        if (budget.seconds > 0.0)
        {
            // The clock is read every 16 rounds; a round is far shorter than a second.
            if ((done & 15) == 0)
                expired = elapsed() >= budget.seconds;
            if (expired)
                return false;
        }
        else if (done >= budget.rounds)
        {
            return false;
        }
        ++done;
        return true;
    }

    long round() const { return done - 1; }
    long rounds() const { return done; }
    double elapsed() const { return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(); }

private:
    Budget budget;
    std::chrono::steady_clock::time_point start;
    long done = 0;
    bool expired = false;
};

// A small, fast, reproducible generator (splitmix64).
class Random
{
public:
    explicit Random (std::uint64_t seed) : state (seed) {}

    std::uint64_t next()
    {
        auto z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    size_t below (size_t n) { return n == 0 ? 0 : (size_t) (next() % n); }
    bool chance (int percent) { return (int) below (100) < percent; }

private:
    std::uint64_t state;
};

// Little-endian values a length or count field is most likely to break on.
inline const std::vector<std::uint64_t>& hugeValues()
{
    static const std::vector<std::uint64_t> values { 0xffffffffffffffffull, 0x7fffffffffffffffull, 0x8000000000000000ull,
                                                     0xffffffffull, 0x7fffffffull, 0x80000000ull, 0xfffffffeull,
                                                     0x10000ull, 0xffffull, 0x7fffull, 0x0ull, 0x1ull };
    return values;
}

// One mutation of `input`: 1 to 4 edits chosen from byte changes, bit flips, truncation,
// extension, insertion and removal of ranges, 1/2/4/8-byte fields set to extreme values (for
// the length fields of chunk formats) and splices with another seed.
inline Bytes mutate (const Bytes& input, const std::vector<Bytes>& seeds, Random& random)
{
    Bytes b = input;
    const int edits = 1 + (int) random.below (4);
    for (int e = 0; e < edits; ++e)
    {
        switch (random.below (9))
        {
            case 0: // random bytes
                for (int i = 1 + (int) random.below (4); --i >= 0 && ! b.empty();)
                    b[random.below (b.size())] = (std::uint8_t) random.next();
                break;
            case 1: // bit flip
                if (! b.empty())
                    b[random.below (b.size())] ^= (std::uint8_t) (1u << random.below (8));
                break;
            case 2: // truncation
                b.resize (random.below (b.size() + 1));
                break;
            case 3: // extension with random bytes or a copy of the tail
            {
                const auto n = 1 + random.below (random.chance (80) ? 16 : 4096);
                const bool copy = random.chance (50) && ! b.empty();
                const auto from = copy ? random.below (b.size()) : 0;
                for (size_t i = 0; i < n; ++i)
                    b.push_back (copy ? b[from + i % (b.size() - from)] : (std::uint8_t) random.next());
                break;
            }
            case 4: // field set to an extreme value
            case 5:
            {
                if (b.empty())
                    break;
                const size_t widths[] = { 1, 2, 4, 8 };
                const auto width = widths[random.below (4)];
                const auto at = random.below (b.size());
                auto value = hugeValues()[random.below (hugeValues().size())];
                if (random.chance (20))
                    value = random.next();
                for (size_t i = 0; i < width && at + i < b.size(); ++i)
                    b[at + i] = (std::uint8_t) (value >> (8 * i));
                break;
            }
            case 6: // remove a range
                if (! b.empty())
                {
                    const auto at = random.below (b.size());
                    const auto n = 1 + random.below (juce::jmin ((size_t) 64, b.size() - at));
                    b.erase (b.begin() + (std::ptrdiff_t) at, b.begin() + (std::ptrdiff_t) (at + n));
                }
                break;
            case 7: // insert random bytes
            {
                const auto at = random.below (b.size() + 1);
                Bytes inserted (1 + random.below (16));
                for (auto& x : inserted)
                    x = (std::uint8_t) random.next();
                b.insert (b.begin() + (std::ptrdiff_t) at, inserted.begin(), inserted.end());
                break;
            }
            case 8: // splice: our head, another seed's tail
            {
                if (seeds.empty())
                    break;
                const auto& other = seeds[random.below (seeds.size())];
                const auto cut = random.below (b.size() + 1);
                const auto otherCut = random.below (other.size() + 1);
                b.resize (cut);
                b.insert (b.end(), other.begin() + (std::ptrdiff_t) otherCut, other.end());
                break;
            }
        }
    }
    return b;
}

// The run's closing line for the log: rounds and time.
inline std::string report (const char* what, const RoundClock& clock)
{
    return std::string (what) + ": " + std::to_string (clock.rounds()) + " rounds in "
         + juce::String (clock.elapsed(), 2).toStdString() + " s";
}
} // namespace korvex::fuzz

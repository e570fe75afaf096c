#include "Dsp/CompressorChain.h"
#include "Dsp/FastMath.h"

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace korvex
{
namespace
{
float dbToGain (float db) noexcept
{
    return db > -100.0f ? std::pow (10.0f, 0.05f * db) : 0.0f;
}
} // namespace

BlockSettings BlockSettings::fromRaw (float input, float output, float attack, float release, float ratio,
                                      float scCutoff, float power, float clipDrive, float clipOnRaw,
                                      float limit, float externalSc, bool sideChainHasChannels) noexcept
{
    BlockSettings s;
    int index = static_cast<int> (ratio);
    s.ratioIndex = index > 5 ? 5 : (index < 0 ? 0 : index);
    s.inputGain = dbToGain (input);
    s.outputGain = dbToGain (output);
    s.driveGain = dbToGain (clipDrive);
    s.attackMs = std::clamp (attack, 0.02f, 0.8f);
    s.releaseMs = std::clamp (release, 50.0f, 1100.0f);
    s.cutoffHz = scCutoff;
    s.powerOn = power > 0.5f;
    s.clipOn = clipOnRaw > 0.5f;
    s.ceilingMode = limit > 0.5f;
    s.externalDetector = externalSc > 0.5f && sideChainHasChannels;
    return s;
}

float sampleLevelDb (float sample) noexcept
{
    const float u = std::abs (sample) + 0.00000001f;
    return u > 0.0f ? std::max (20.0f * std::log10 (u), -100.0f) : -100.0f;
}

void applySettings (FET1176Compressor& c, const BlockSettings& s) noexcept
{
    c.inputGain = s.inputGain;
    c.outputGain = s.outputGain;

    if (! approximatelyEqual (c.attackMs, s.attackMs))
    {
        c.attackMs = s.attackMs;
        c.ratioValue = FET1176Compressor::ratioForIndex (c.ratioIndex);
        c.updateTimeCoeffs();
    }

    if (! approximatelyEqual (c.releaseMs, s.releaseMs))
    {
        c.releaseMs = s.releaseMs;
        c.ratioValue = FET1176Compressor::ratioForIndex (c.ratioIndex);
        c.updateTimeCoeffs();
    }

    if (c.ratioIndex != s.ratioIndex)
    {
        c.ratioIndex = s.ratioIndex;
        c.ratioValue = FET1176Compressor::ratioForIndex (c.ratioIndex);
        c.updateTimeCoeffs();
    }

    if (! approximatelyEqual (c.scCutoffHz, s.cutoffHz))
    {
        c.scCutoffHz = s.cutoffHz;
        c.scCoeffsDirty = true;
    }

    c.clipEnabled = s.clipOn;
    c.clipDriveGain = s.driveGain;
    c.limitOn = s.ceilingMode;
}

namespace
{
using namespace simd;

enum class Clip
{
    off,
    soft,
    ceiling
};

// The chain runs over chunks of up to this many samples, in phases: the stages without memory
// (levels, gains, colouration, soft clipper) four lanes wide over the samples, the recursive
// ones (side-chain filter, ballistics, DC blocker, clipper meter) one step per sample with one
// channel per lane. The channels of a group are interleaved sample by sample in the chunk
// buffers, so a four-lane vector holds two samples of two channels or four of one.
constexpr int chunkSize = 128;

// One group of P channels (1 or 2). Settings are replicated to match the interleaving: lane L
// belongs to channel L % P. State uses lanes 0 to P-1.
template <int P>
struct Group
{
    v4f inputGain, outputGain, drive, attackCoeff, releaseCoeff, slope, colourBase, dcCoeff, ceiling;
    v4f b0, b1, b2, a1, a2;
    v4f gr, dcIn, dcOut, s1, s2, lastClip, meter;
    v4f inPeak, outPeak, grPeak, clipPeak; // peak |x| at the level taps, peaks of gr and meter

    void load (FET1176Compressor* const* models) noexcept
    {
        std::memset (this, 0, sizeof (*this));
        for (int lane = 0; lane < 4; ++lane)
        {
            const auto& m = *models[lane % P];
            inputGain[lane] = m.inputGain;
            outputGain[lane] = m.outputGain;
            drive[lane] = m.clipDriveGain;
            attackCoeff[lane] = m.attackCoeff;
            releaseCoeff[lane] = m.releaseCoeff;
            slope[lane] = 1.0f - 1.0f / m.ratioValue;
            colourBase[lane] = m.colourBase;
            dcCoeff[lane] = m.dcCoeff;
            ceiling[lane] = m.limitCeiling;
            if (m.scFilterState() != nullptr)
            {
                const float* k = m.scFilter.coefficients->getRawCoefficients();
                b0[lane] = k[0];
                b1[lane] = k[1];
                b2[lane] = k[2];
                a1[lane] = k[3];
                a2[lane] = k[4];
            }
        }
        for (int c = 0; c < P; ++c)
        {
            const auto& m = *models[c];
            gr[c] = m.gainReductionDb;
            dcIn[c] = m.dcPrevIn;
            dcOut[c] = m.dcPrevOut;
            lastClip[c] = m.lastClipOut;
            meter[c] = m.clipMeter;
            if (const float* state = m.scFilterState())
            {
                s1[c] = state[0];
                s2[c] = state[1];
            }
        }
    }

    void store (FET1176Compressor* const* models, bool allButtonsIn, BlockPeaks& peaks) const noexcept
    {
        for (int c = 0; c < P; ++c)
        {
            auto& m = *models[c];
            m.gainReductionDb = gr[c];
            m.dcPrevIn = dcIn[c];
            m.dcPrevOut = dcOut[c];
            m.lastClipOut = lastClip[c];
            m.clipMeter = meter[c];
            m.colourAmount = std::clamp ((m.colourBase + gr[c] * (allButtonsIn ? 1.4f : 0.6f)) / 100.0f, 0.0f, 1.0f);
            if (float* state = m.scFilterState())
            {
                state[0] = s1[c];
                state[1] = s2[c];
            }
        }
        float in = 0.0f, out = 0.0f, g = 0.0f, clip = 0.0f;
        for (int lane = 0; lane < 4; ++lane)
        {
            // The level taps run four lanes wide over interleaved samples; the recursions use
            // only the first P lanes.
            in = std::max (in, inPeak[lane]);
            out = std::max (out, outPeak[lane]);
            if (lane < P)
            {
                g = std::max (g, grPeak[lane]);
                clip = std::max (clip, clipPeak[lane]);
            }
        }
        // The level is monotonic in |x|, so the peak level is the level of the peak magnitude;
        // a NaN never became the peak and so reads as -100, as the level of a NaN does.
        peaks.inputDb = std::max (peaks.inputDb, sampleLevelDb (in));
        peaks.outputDb = std::max (peaks.outputDb, sampleLevelDb (out));
        peaks.gainReductionDb = std::max (peaks.gainReductionDb, g);
        peaks.clipActivity = std::max (peaks.clipActivity, clip);
    }
};

// One step of a recursive phase reads and writes the P interleaved values of one sample
// (straight into and out of a register: a partial write then a full read of a stack vector
// would stall on store forwarding).
template <int P>
inline v4f loadStep (const float* p) noexcept
{
#if defined(__SSE2__)
    if constexpr (P == 2)
        return (v4f) _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (p)));
    else
        return (v4f) _mm_load_ss (p);
#else
    v4f v = {};
    std::memcpy (&v, p, sizeof (float) * P);
    return v;
#endif
}

template <int P>
inline void storeStep (float* p, v4f v) noexcept
{
#if defined(__SSE2__)
    if constexpr (P == 2)
        _mm_store_sd (reinterpret_cast<double*> (p), _mm_castps_pd ((__m128) v));
    else
        _mm_store_ss (p, (__m128) v);
#else
    std::memcpy (p, &v, sizeof (float) * P);
#endif
}

// Target gain reduction in dB from the detector signal.
template <bool allButtonsIn>
inline v4f targetOf (v4f y, v4f slope) noexcept
{
    const v4f level = max (decibels (abs (y) + splat (1e-8f)), splat (-100.0f)) + splat (12.0f);
    v4f target = zeroUnless (level > splat (0.0f), level * slope);
    if constexpr (allButtonsIn)
        target = target * (splat (1.0f) + splat (0.35f) * simd::tanh (splat (0.08f) * target));
    return target;
}

struct Buffers
{
    // P * chunkSize values plus room for the last partial vector.
    alignas (16) float x[2 * chunkSize + 4];      // input-gained signal
    alignas (16) float detector[2 * chunkSize + 4];
    alignas (16) float target[2 * chunkSize + 4]; // target gain reduction, then gain reduction
    alignas (16) float work[2 * chunkSize + 4];   // coloured signal, then soft clipper output
    alignas (16) float out[2 * chunkSize + 4];    // output, and clipper input in the soft mode
    alignas (16) float activity[2 * chunkSize + 4];
};

// Input tap, input gain and detector up to the target gain reduction of every sample. A main
// sample that is not finite after the input gain is processed as 0, a side-chain sample that is
// not finite as silence.
template <int P, bool allButtonsIn, bool filtered, bool external>
void detectorPhase (Group<P>& g, Buffers& b, float* const* main, const float* const* sideChain, int offset,
                    int n) noexcept
{
    const int count = P * n;
    const int vectors = (count + 3) & ~3;

    // Interleave the input (zero padded, so the padding never becomes a peak).
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < P; ++c)
            b.out[P * i + c] = main[c][offset + i];
    for (int v = count; v < vectors; ++v)
        b.out[v] = 0.0f;
    if constexpr (external)
    {
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < P; ++c)
                b.detector[P * i + c] = sideChain[c][offset + i];
        for (int v = count; v < vectors; ++v)
            b.detector[v] = 0.0f;
    }

    for (int v = 0; v < vectors; v += 4)
    {
        const v4f raw = load (b.out + v);
        g.inPeak = max (abs (raw), g.inPeak);
        v4f x = raw * g.inputGain;
        x = zeroUnless (isFinite (x), x);
        std::memcpy (b.x + v, &x, sizeof (x));

        v4f d = x;
        if constexpr (external)
        {
            d = load (b.detector + v);
            d = zeroUnless (isFinite (d), d);
        }
        if constexpr (filtered)
            std::memcpy (b.detector + v, &d, sizeof (d));
        else
        {
            const v4f t = targetOf<allButtonsIn> (d, g.slope);
            std::memcpy (b.target + v, &t, sizeof (t));
        }
    }

    if constexpr (filtered)
    {
        // Transposed direct form II in the framework filter's operation order.
        v4f s1 = g.s1, s2 = g.s2;
        for (int i = 0; i < n; ++i)
        {
            const v4f d = loadStep<P> (b.detector + P * i);
            v4f y = g.b0 * d + s1;
            s1 = (g.b1 * d) - (g.a1 * y) + s2;
            s2 = (g.b2 * d) - (g.a2 * y);
            // An enormous but finite detector input can overflow the state: read that as
            // silence and start the filter afresh rather than carry NaN forever.
            const v4i ok = isFinite (y);
            y = zeroUnless (ok, y);
            s1 = zeroUnless (ok, s1);
            s2 = zeroUnless (ok, s2);
            storeStep<P> (b.detector + P * i, y);
        }
        g.s1 = s1;
        g.s2 = s2;
        for (int v = 0; v < vectors; v += 4)
        {
            const v4f t = targetOf<allButtonsIn> (load (b.detector + v), g.slope);
            std::memcpy (b.target + v, &t, sizeof (t));
        }
    }
}

// Gain and colouration, from the gain reduction the ballistics left in b.target.
// gainReductionDb never drops below 0, so the depth is at least colourBase percent and the
// colouration is always active.
template <int P, bool allButtonsIn>
void gainPhase (const Group<P>& g, Buffers& b, int n) noexcept
{
    const int vectors = (P * n + 3) & ~3;
    const v4f colourPerDb = splat (allButtonsIn ? 1.4f : 0.6f);
    for (int v = 0; v < vectors; v += 4)
    {
        const v4f gr = load (b.target + v);
        v4f x = load (b.x + v);
        x = zeroUnless (gr < splat (100.0f), x * pow10 (splat (-0.05f) * gr));
        const v4f colour = clamp ((g.colourBase + gr * colourPerDb) / splat (100.0f), splat (0.0f), splat (1.0f));
        const v4f xc = clamp (x, splat (-2.5f), splat (2.5f));
        v4f w = x + splat (0.15f) * colour * xc * xc - splat (0.08f) * colour * xc * xc * xc;
        // Bounded so the DC blocker's state cannot overflow (|state| < 2 * bound / (1 - dcCoeff)),
        // whatever enormous values arrive: only samples above +680 dBFS are touched.
        w = clamp (w, splat (-1.0e34f), splat (1.0e34f));
        std::memcpy (b.work + v, &w, sizeof (w));
    }
}

// The two long recursions, interleaved so that their latencies overlap: the ballistics of one
// chunk (target to gain reduction, in place in b.target) and the DC blocker, output gain and
// ceiling with its meter of the chunk before (b.work to b.out).
template <int P, Clip clip>
void recursionPhase (Group<P>& g, Buffers* ballistics, int ballisticsCount, Buffers* blocker, int blockerCount,
                     bool fullCeilingFirst) noexcept
{
    v4f gr = g.gr, grPeak = g.grPeak;
    v4f dcIn = g.dcIn, dcOut = g.dcOut, lastClip = g.lastClip, meter = g.meter, clipPeak = g.clipPeak;

    const auto ballisticsStep = [&] (int i)
    {
        float* at = ballistics->target + P * i;
        const v4f t = loadStep<P> (at);
        const v4f coeff = select (t > gr, g.attackCoeff, g.releaseCoeff);
        gr = t + (gr - t) * coeff;
        grPeak = max (gr, grPeak);
        storeStep<P> (at, gr);
    };

    const auto blockerStep = [&] (int i, bool fullCeiling)
    {
        const v4f w = loadStep<P> (blocker->work + P * i);
        const v4f blocked = w - dcIn + g.dcCoeff * dcOut;
        dcIn = w;
        dcOut = blocked;
        v4f x = blocked * g.outputGain;

        if constexpr (clip == Clip::ceiling)
        {
            const v4f p = x;
            v4f o = clamp (p * g.drive, -g.ceiling, g.ceiling);
            if (fullCeiling)
            {
                // Only a soft-mode lastClipOut can lift the two-sample peak above the ceiling;
                // after one ceiling sample it is back within it.
                const v4f peak = max (abs (o), abs ((lastClip + o) / splat (2.0f)));
                o = select (peak > g.ceiling, o * g.ceiling / peak, o);
            }
            lastClip = o;
            x = o / g.drive;
            const v4f a = clamp ((abs (p) - abs (x)) * splat (2.5f), splat (0.0f), splat (1.0f));
            meter = select (a > meter, a, meter * splat (0.995f));
            clipPeak = max (meter, clipPeak);
        }
        storeStep<P> (blocker->out + P * i, x);
    };

    int iBallistics = 0, iBlocker = 0;
    if (fullCeilingFirst && blockerCount > 0)
        blockerStep (iBlocker++, true);
    for (; iBallistics < ballisticsCount && iBlocker < blockerCount; ++iBallistics, ++iBlocker)
    {
        ballisticsStep (iBallistics);
        blockerStep (iBlocker, false);
    }
    for (; iBallistics < ballisticsCount; ++iBallistics)
        ballisticsStep (iBallistics);
    for (; iBlocker < blockerCount; ++iBlocker)
        blockerStep (iBlocker, false);

    g.gr = gr;
    g.grPeak = grPeak;
    g.dcIn = dcIn;
    g.dcOut = dcOut;
    g.lastClip = lastClip;
    g.meter = meter;
    g.clipPeak = clipPeak;
}

// Soft clipper and its meter (the soft mode), then the output tap and de-interleaving.
template <int P, Clip clip>
void outputPhase (Group<P>& g, Buffers& b, float* const* main, int offset, int n) noexcept
{
    const int count = P * n;
    const int vectors = (count + 3) & ~3;

    if constexpr (clip == Clip::soft)
    {
        for (int v = 0; v < vectors; v += 4)
        {
            const v4f p = load (b.out + v);
            const v4f o = simd::tanh (p * g.drive);
            const v4f x = o / g.drive;
            const v4f a = clamp ((abs (p) - abs (x)) * splat (2.5f), splat (0.0f), splat (1.0f));
            std::memcpy (b.work + v, &o, sizeof (o));
            std::memcpy (b.out + v, &x, sizeof (x));
            std::memcpy (b.activity + v, &a, sizeof (a));
        }
        v4f meter = g.meter, clipPeak = g.clipPeak;
        for (int i = 0; i < n; ++i)
        {
            const v4f a = loadStep<P> (b.activity + P * i);
            meter = select (a > meter, a, meter * splat (0.995f));
            clipPeak = max (meter, clipPeak);
        }
        g.meter = meter;
        g.clipPeak = clipPeak;
        g.lastClip = loadStep<P> (b.work + P * (n - 1));
    }
    else if constexpr (clip == Clip::off)
    {
        g.clipPeak = max (g.meter, g.clipPeak);
    }

    v4f peak = g.outPeak;
    int v = 0;
    for (; v + 4 <= count; v += 4)
        peak = max (abs (load (b.out + v)), peak);
    for (; v < count; ++v)
    {
        v4f tail = {};
        tail[v % 4] = b.out[v];
        peak = max (abs (tail), peak);
    }
    g.outPeak = peak;
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < P; ++c)
            main[c][offset + i] = b.out[P * i + c];
}

// Chunk by chunk, two chunks in flight: while the DC blocker runs over chunk k, the ballistics
// run over chunk k + 1.
template <int P, bool allButtonsIn, bool filtered, bool external, Clip clip>
void runBlock (Group<P>& g, float* const* main, const float* const* sideChain, int numSamples,
               bool fullCeilingFirst) noexcept
{
    Buffers buffers[2];
    const auto chunkLength = [numSamples] (int offset) { return std::max (0, std::min (chunkSize, numSamples - offset)); };

    detectorPhase<P, allButtonsIn, filtered, external> (g, buffers[0], main, sideChain, 0, chunkLength (0));
    recursionPhase<P, clip> (g, &buffers[0], chunkLength (0), nullptr, 0, false);
    gainPhase<P, allButtonsIn> (g, buffers[0], chunkLength (0));

    int k = 0;
    for (int offset = 0; offset < numSamples; offset += chunkSize, ++k)
    {
        Buffers& current = buffers[k & 1];
        Buffers& next = buffers[(k + 1) & 1];
        const int n = chunkLength (offset);
        const int nextN = chunkLength (offset + chunkSize);

        if (nextN > 0)
            detectorPhase<P, allButtonsIn, filtered, external> (g, next, main, sideChain, offset + chunkSize, nextN);
        recursionPhase<P, clip> (g, &next, nextN, &current, n, fullCeilingFirst && offset == 0);
        outputPhase<P, clip> (g, current, main, offset, n);
        if (nextN > 0)
            gainPhase<P, allButtonsIn> (g, next, nextN);
    }
}

template <int P, bool allButtonsIn, bool filtered, bool external>
void runClip (Group<P>& g, Clip clip, float* const* main, const float* const* sc, int n, bool fullCeilingFirst) noexcept
{
    switch (clip)
    {
        case Clip::off:     runBlock<P, allButtonsIn, filtered, external, Clip::off> (g, main, sc, n, false); break;
        case Clip::soft:    runBlock<P, allButtonsIn, filtered, external, Clip::soft> (g, main, sc, n, false); break;
        case Clip::ceiling: runBlock<P, allButtonsIn, filtered, external, Clip::ceiling> (g, main, sc, n, fullCeilingFirst); break;
    }
}

template <int P>
void runGroup (FET1176Compressor* const* models, bool external, float* const* main, const float* const* sc,
               int n, BlockPeaks& peaks) noexcept
{
    const auto& first = *models[0];
    const bool allButtonsIn = first.ratioIndex == FET1176Compressor::allButtonsInIndex;
    const bool filtered = ! first.scFilterBypassed && first.scFilterState() != nullptr;

    Clip clip = Clip::off;
    bool fullCeilingFirst = false;
    if (first.clipEnabled)
    {
        clip = first.limitOn ? Clip::ceiling : Clip::soft;
        for (int c = 0; c < P; ++c)
            if (std::abs (models[c]->lastClipOut) > models[c]->limitCeiling)
                fullCeilingFirst = true;
    }

    Group<P> g;
    g.load (models);

    if (allButtonsIn)
    {
        if (filtered)
            external ? runClip<P, true, true, true> (g, clip, main, sc, n, fullCeilingFirst)
                     : runClip<P, true, true, false> (g, clip, main, sc, n, fullCeilingFirst);
        else
            external ? runClip<P, true, false, true> (g, clip, main, sc, n, fullCeilingFirst)
                     : runClip<P, true, false, false> (g, clip, main, sc, n, fullCeilingFirst);
    }
    else
    {
        if (filtered)
            external ? runClip<P, false, true, true> (g, clip, main, sc, n, fullCeilingFirst)
                     : runClip<P, false, true, false> (g, clip, main, sc, n, fullCeilingFirst);
        else
            external ? runClip<P, false, false, true> (g, clip, main, sc, n, fullCeilingFirst)
                     : runClip<P, false, false, false> (g, clip, main, sc, n, fullCeilingFirst);
    }

    g.store (models, allButtonsIn, peaks);
}

// The loop shape of a channel: channels that agree can share one pass.
bool sameShape (const FET1176Compressor& a, const FET1176Compressor& b) noexcept
{
    return a.ratioIndex == b.ratioIndex && a.scFilterBypassed == b.scFilterBypassed
        && (a.scFilterState() == nullptr) == (b.scFilterState() == nullptr) && a.clipEnabled == b.clipEnabled
        && a.limitOn == b.limitOn;
}

// Power off: the samples stay untouched and only the level taps move.
void measureBypassed (const float* samples, int n, BlockPeaks& peaks) noexcept
{
    v4f peak4 = splat (0.0f);
    int i = 0;
    for (; i + 4 <= n; i += 4)
        peak4 = max (abs (load (samples + i)), peak4);
    float peak = 0.0f;
    for (int c = 0; c < 4; ++c)
        peak = peak4[c] > peak ? peak4[c] : peak;
    for (; i < n; ++i)
        peak = std::abs (samples[i]) > peak ? std::abs (samples[i]) : peak;
    const float level = sampleLevelDb (peak);
    peaks.inputDb = std::max (peaks.inputDb, level);
    peaks.outputDb = std::max (peaks.outputDb, level);
}
} // namespace

void processChannels (FET1176Compressor* const* models, int numChannels, const BlockSettings& s,
                      float* const* samples, const float* const* sideChains, int numSamples,
                      BlockPeaks& peaks) noexcept
{
    if (numSamples <= 0)
        return;

    if (! s.powerOn)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            measureBypassed (samples[ch], numSamples, peaks);
        return;
    }

    // A new cutoff is designed at the first sample processed with power on.
    for (int ch = 0; ch < numChannels; ++ch)
        if (models[ch]->scCoeffsDirty)
            models[ch]->updateScCoeffs();

    const bool external = s.externalDetector && sideChains != nullptr;
    int ch = 0;
    while (ch < numChannels)
    {
        const bool pair = ch + 1 < numChannels && sameShape (*models[ch], *models[ch + 1])
                       && (! external || sideChains[ch + 1] != nullptr);
        if (external && sideChains[ch] == nullptr)
        {
            ++ch; // cannot happen: an external detector implies a source for every channel
            continue;
        }
        const float* const* sc = external ? sideChains + ch : nullptr;
        if (pair)
        {
            runGroup<2> (models + ch, external, samples + ch, sc, numSamples, peaks);
            ch += 2;
        }
        else
        {
            runGroup<1> (models + ch, external, samples + ch, sc, numSamples, peaks);
            ch += 1;
        }
    }
}
} // namespace korvex

#include "Dsp/CompressorChain.h"
#include "Dsp/FastMath.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace korvex
{
BlockSettings::BlockSettings (const params::Values& v, bool sideChainHasChannels) noexcept
    : ratioIndex (params::ratios::clampIndex (v.ratioIndex)),
      inputGain (decibelsToGain (v.inputDb)),
      outputGain (decibelsToGain (v.outputDb)),
      driveGain (decibelsToGain (v.clipDriveDb)),
      attackMs (std::clamp (v.attackMs, params::attack.minimum, params::attack.maximum)),
      releaseMs (std::clamp (v.releaseMs, params::release.minimum, params::release.maximum)),
      cutoffHz (v.scCutoffHz),
      powerOn (v.powerOn),
      clipOn (v.clipOn),
      ceilingMode (v.limitOn),
      externalDetector (v.externalSc && sideChainHasChannels)
{
}

Clipper::Mode BlockSettings::clipperMode() const noexcept
{
    return clipOn ? (ceilingMode ? Clipper::Mode::ceiling : Clipper::Mode::soft) : Clipper::Mode::off;
}

void applySettings (FET1176Compressor& c, const BlockSettings& s) noexcept
{
    c.setInputGain (s.inputGain);
    c.setOutputGain (s.outputGain);
    c.setTimes (s.attackMs, s.releaseMs);
    c.setRatioIndex (s.ratioIndex);
    c.setSideChainCutoff (s.cutoffHz);
    c.setClipper (s.clipperMode(), s.driveGain);
    c.setPower (s.powerOn);
}

namespace
{
using namespace simd;
using Clip = Clipper::Mode;

// The fused fast path. The chain runs over chunks of up to chunkSize samples, in phases: the
// stages without memory (levels, gains, colouration, soft clipper) four lanes wide over the
// samples, the recursive ones (side-chain filter, ballistics, DC blocker, clipper activity) one
// step per sample. The one or two channels of a group are interleaved sample by sample in the
// chunk buffers, so a four-lane vector holds two samples of two channels or four of one, and a
// recursion step holds one sample of each channel in its first P lanes.
constexpr int chunkSize = 128;

// One group of P channels (1 or 2), loaded from the stages and handed back after the block.
// Settings are replicated to match the interleaving: lane L belongs to channel L % P. State
// uses lanes 0 to P-1.
template <int P>
struct Group
{
    FET1176Compressor* const* models;
    v4f inputGain, outputGain, drive, attackCoeff, releaseCoeff, slope, dcCoeff, activityDecay;
    v4f gr, dcIn, dcOut, lastClip, activity;
    v4f inPeak, outPeak, grPeak, clipPeak; // peak |x| at the level taps, peaks of gr and activity

    explicit Group (FET1176Compressor* const* channels) noexcept : models (channels)
    {
        const v4f zero = splat (0.0f);
        gr = dcIn = dcOut = lastClip = activity = inPeak = outPeak = grPeak = clipPeak = zero;
        for (int lane = 0; lane < 4; ++lane)
        {
            const auto& m = *models[lane % P];
            inputGain[lane] = m.getInputGain();
            outputGain[lane] = m.getOutputGain();
            drive[lane] = m.clipper.getDrive();
            attackCoeff[lane] = m.ballistics.getAttackCoeff();
            releaseCoeff[lane] = m.ballistics.getReleaseCoeff();
            slope[lane] = m.gainComputer.getSlope();
            dcCoeff[lane] = m.colour.getBlockerCoeff();
            activityDecay[lane] = m.clipper.getActivityDecay();
        }
        for (int c = 0; c < P; ++c)
        {
            const auto& m = *models[c];
            gr[c] = m.ballistics.getState().gainReductionDb;
            dcIn[c] = m.colour.getState().previousIn;
            dcOut[c] = m.colour.getState().previousOut;
            lastClip[c] = m.clipper.getState().lastOut;
            activity[c] = m.clipper.getState().activity;
        }
    }

    void store (BlockPeaks& peaks) const noexcept
    {
        for (int c = 0; c < P; ++c)
        {
            auto& m = *models[c];
            m.ballistics.setState ({ gr[c] });
            m.colour.setState ({ dcIn[c], dcOut[c] });
            m.clipper.setState ({ lastClip[c], activity[c] });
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

// Target gain reduction in dB from the detector signal (Detector and GainComputer, four lanes).
template <bool allButtonsIn>
inline v4f targetOf (v4f y, v4f slope) noexcept
{
    const v4f level = max (decibels (abs (y) + splat (levelOffset)), splat (levelFloorDb)) + splat (Detector::thresholdOffsetDb);
    v4f target = zeroUnless (level > splat (0.0f), level * slope);
    if constexpr (allButtonsIn)
        target = target * (splat (1.0f) + splat (GainComputer::allButtonsInCurveDepth)
                                              * simd::tanh (splat (GainComputer::allButtonsInCurveRate) * target));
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
// not finite as silence (as FET1176Compressor::processSample does).
template <int P, bool allButtonsIn>
void detectorPhase (Group<P>& g, Buffers& b, float* const* main, const float* const* sideChain, bool filtered,
                    int offset, int n) noexcept
{
    const int count = P * n;
    const int vectors = (count + 3) & ~3;
    const bool external = sideChain != nullptr;

    // Interleave the input (zero padded, so the padding never becomes a peak).
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < P; ++c)
            b.out[P * i + c] = main[c][offset + i];
    for (int v = count; v < vectors; ++v)
        b.out[v] = 0.0f;
    if (external)
    {
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < P; ++c)
                b.detector[P * i + c] = sideChain[c][offset + i];
        for (int v = count; v < vectors; ++v)
            b.detector[v] = 0.0f;
    }

    // One loop per detector source and filter choice, so none of them branches per vector.
    // Group members live in locals for the loops: the stores through float pointers could
    // alias them as far as the compiler knows, and it would reload them every vector.
    const v4f inputGain = g.inputGain, slope = g.slope;
    v4f inPeak = g.inPeak;
    const auto gainAndDetect = [&] (auto externalSource, auto filterFollows)
    {
        for (int v = 0; v < vectors; v += 4)
        {
            const v4f raw = load (b.out + v);
            inPeak = max (abs (raw), inPeak);
            v4f x = raw * inputGain;
            x = zeroUnless (isFinite (x), x);
            store (b.x + v, x);

            v4f d = x;
            if constexpr (decltype (externalSource)::value)
            {
                d = load (b.detector + v);
                d = zeroUnless (isFinite (d), d);
            }
            if constexpr (decltype (filterFollows)::value)
                store (b.detector + v, d);
            else
                store (b.target + v, targetOf<allButtonsIn> (d, slope));
        }
    };
    const std::true_type yes;
    const std::false_type no;
    if (external)
        filtered ? gainAndDetect (yes, yes) : gainAndDetect (yes, no);
    else
        filtered ? gainAndDetect (no, yes) : gainAndDetect (no, no);
    g.inPeak = inPeak;

    if (filtered)
    {
        for (int c = 0; c < P; ++c)
        {
            auto& highPass = g.models[c]->highPass;
            for (int i = 0; i < n; ++i)
                b.detector[P * i + c] = highPass.process (b.detector[P * i + c]);
        }
        for (int v = 0; v < vectors; v += 4)
            store (b.target + v, targetOf<allButtonsIn> (load (b.detector + v), slope));
    }
}

// Gain and colouration, from the gain reduction the ballistics left in b.target.
// The gain reduction never drops below 0, so the depth is at least FetColour::basePercent and
// the colouration is always active.
template <int P, bool allButtonsIn>
void gainPhase (const Group<P>&, Buffers& b, int n) noexcept
{
    const int vectors = (P * n + 3) & ~3;
    const v4f percentPerDb = splat (allButtonsIn ? FetColour::percentPerDbAllButtonsIn : FetColour::percentPerDb);
    for (int v = 0; v < vectors; v += 4)
    {
        const v4f gr = load (b.target + v);
        v4f x = load (b.x + v);
        x = zeroUnless (gr < splat (100.0f), x * pow10 (splat (-0.05f) * gr));
        const v4f depth = clamp ((splat (FetColour::basePercent) + gr * percentPerDb) / splat (100.0f), splat (0.0f), splat (1.0f));
        const v4f xc = clamp (x, splat (-FetColour::inputLimit), splat (FetColour::inputLimit));
        v4f w = x + splat (FetColour::evenAmount) * depth * xc * xc - splat (FetColour::oddAmount) * depth * xc * xc * xc;
        w = clamp (w, splat (-FetColour::blockerInputLimit), splat (FetColour::blockerInputLimit));
        store (b.work + v, w);
    }
}

// How much the clipper lowered one sample (p in, x out), 0 to 1; and the activity envelope's
// step: it jumps up to a new activity and otherwise decays.
inline v4f activityOf (v4f p, v4f x) noexcept
{
    return clamp ((abs (p) - abs (x)) * splat (Clipper::activityScale), splat (0.0f), splat (1.0f));
}

inline v4f activityStep (v4f activity, v4f a, v4f decay) noexcept
{
    return select (a > activity, a, activity * decay);
}

// The two long recursions, interleaved so that their latencies overlap: the ballistics of one
// chunk (target to gain reduction, in place in b.target) and the DC blocker, output gain and
// ceiling with its activity of the chunk before (b.work to b.out).
template <int P, Clip clip>
void recursionPhase (Group<P>& g, Buffers* ballistics, int ballisticsCount, Buffers* blocker, int blockerCount,
                     bool fullCeilingFirst) noexcept
{
    v4f gr = g.gr, grPeak = g.grPeak;
    v4f dcIn = g.dcIn, dcOut = g.dcOut, lastClip = g.lastClip, activity = g.activity, clipPeak = g.clipPeak;
    const v4f attackCoeff = g.attackCoeff, releaseCoeff = g.releaseCoeff, dcCoeff = g.dcCoeff;
    const v4f outputGain = g.outputGain, drive = g.drive, activityDecay = g.activityDecay;
    const v4f ceiling = splat (Clipper::ceilingLevel);

    const auto ballisticsStep = [&] (int i)
    {
        float* at = ballistics->target + P * i;
        const v4f t = loadFirst<P> (at);
        const v4f coeff = select (t > gr, attackCoeff, releaseCoeff);
        gr = t + (gr - t) * coeff;
        grPeak = max (gr, grPeak);
        storeFirst<P> (at, gr);
    };

    const auto blockerStep = [&] (int i, bool fullCeiling)
    {
        const v4f w = loadFirst<P> (blocker->work + P * i);
        const v4f blocked = w - dcIn + dcCoeff * dcOut;
        dcIn = w;
        dcOut = blocked;
        v4f x = blocked * outputGain;

        if constexpr (clip == Clip::ceiling)
        {
            const v4f p = x;
            v4f o = clamp (p * drive, -ceiling, ceiling);
            if (fullCeiling)
            {
                // Only a soft-mode lastClip can lift the two-sample peak above the ceiling;
                // after one ceiling sample it is back within it.
                const v4f peak = max (abs (o), abs ((lastClip + o) / splat (2.0f)));
                o = select (peak > ceiling, o * ceiling / peak, o);
            }
            lastClip = o;
            x = o / drive;
            activity = activityStep (activity, activityOf (p, x), activityDecay);
            clipPeak = max (activity, clipPeak);
        }
        storeFirst<P> (blocker->out + P * i, x);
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
    g.activity = activity;
    g.clipPeak = clipPeak;
}

// Soft clipper and its activity (the soft mode), then the output tap and de-interleaving.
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
            store (b.work + v, o);
            store (b.out + v, x);
            store (b.activity + v, activityOf (p, x));
        }
        v4f activity = g.activity, clipPeak = g.clipPeak;
        for (int i = 0; i < n; ++i)
        {
            activity = activityStep (activity, loadFirst<P> (b.activity + P * i), g.activityDecay);
            clipPeak = max (activity, clipPeak);
        }
        g.activity = activity;
        g.clipPeak = clipPeak;
        g.lastClip = loadFirst<P> (b.work + P * (n - 1));
    }
    else if constexpr (clip == Clip::off)
    {
        g.clipPeak = max (g.activity, g.clipPeak);
    }

    v4f peak = g.outPeak;
    int v = 0;
    for (; v + 4 <= count; v += 4)
        peak = max (abs (load (b.out + v)), peak);
    for (; v < count; ++v)
    {
        v4f tail = splat (0.0f);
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
template <int P, bool allButtonsIn, Clip clip>
void runBlock (Group<P>& g, float* const* main, const float* const* sideChain, bool filtered, int numSamples,
               bool fullCeilingFirst) noexcept
{
    Buffers buffers[2];
    const auto chunkLength = [numSamples] (int offset) { return std::max (0, std::min (chunkSize, numSamples - offset)); };

    detectorPhase<P, allButtonsIn> (g, buffers[0], main, sideChain, filtered, 0, chunkLength (0));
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
            detectorPhase<P, allButtonsIn> (g, next, main, sideChain, filtered, offset + chunkSize, nextN);
        recursionPhase<P, clip> (g, &next, nextN, &current, n, fullCeilingFirst && offset == 0);
        outputPhase<P, clip> (g, current, main, offset, n);
        if (nextN > 0)
            gainPhase<P, allButtonsIn> (g, next, nextN);
    }
}

// Specialised on what changes the inner loops: the group width, the All Buttons In curve and
// colour slope, and the clipper mode. The side-chain filter and the detector source are runtime
// choices per chunk.
template <int P, bool allButtonsIn>
void runClipper (Group<P>& g, Clip clip, float* const* main, const float* const* sc, bool filtered, int n,
                 bool fullCeilingFirst) noexcept
{
    switch (clip)
    {
        case Clip::off:     runBlock<P, allButtonsIn, Clip::off> (g, main, sc, filtered, n, false); break;
        case Clip::soft:    runBlock<P, allButtonsIn, Clip::soft> (g, main, sc, filtered, n, false); break;
        case Clip::ceiling: runBlock<P, allButtonsIn, Clip::ceiling> (g, main, sc, filtered, n, fullCeilingFirst); break;
    }
}

template <int P>
void runGroup (FET1176Compressor* const* models, float* const* main, const float* const* sc, int n,
               BlockPeaks& peaks) noexcept
{
    const auto& first = *models[0];
    const bool filtered = ! first.highPass.isBypassed();
    const Clip clip = first.clipper.getMode();

    bool fullCeilingFirst = false;
    for (int c = 0; c < P; ++c)
        if (std::abs (models[c]->clipper.getState().lastOut) > Clipper::ceilingLevel)
            fullCeilingFirst = true;

    Group<P> g (models);
    if (first.gainComputer.isAllButtonsIn())
        runClipper<P, true> (g, clip, main, sc, filtered, n, fullCeilingFirst);
    else
        runClipper<P, false> (g, clip, main, sc, filtered, n, fullCeilingFirst);
    g.store (peaks);
}

// The loop shape of a channel: channels that agree can share one pass.
bool sameShape (const FET1176Compressor& a, const FET1176Compressor& b) noexcept
{
    return a.gainComputer.getRatioIndex() == b.gainComputer.getRatioIndex()
        && a.highPass.isBypassed() == b.highPass.isBypassed() && a.clipper.getMode() == b.clipper.getMode();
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

// While a setting moves: the channel's own per-sample chain, with the power crossfade.
void runMoving (FET1176Compressor& m, float* samples, const float* sideChain, int n, BlockPeaks& peaks) noexcept
{
    const auto fold = [] (float& peak, float v) { peak = v > peak ? v : peak; }; // NaN never wins
    float in = 0.0f, out = 0.0f, gr = 0.0f, activity = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float x = samples[i];
        fold (in, std::abs (x));
        const bool bypassed = m.isBypassed();
        const float y = m.processSampleWithPower (x, sideChain != nullptr ? sideChain[i] : 0.0f, sideChain != nullptr);
        samples[i] = y;
        fold (out, std::abs (y));
        if (! bypassed)
        {
            fold (gr, m.ballistics.getGainReductionDb());
            fold (activity, m.clipper.getActivity());
        }
    }
    peaks.inputDb = std::max (peaks.inputDb, sampleLevelDb (in));
    peaks.outputDb = std::max (peaks.outputDb, sampleLevelDb (out));
    peaks.gainReductionDb = std::max (peaks.gainReductionDb, gr);
    peaks.clipActivity = std::max (peaks.clipActivity, activity);
}
} // namespace

void processChannels (FET1176Compressor* const* models, int numChannels, const BlockSettings& s,
                      float* const* samples, const float* const* sideChains, int numSamples,
                      BlockPeaks& peaks) noexcept
{
    if (numSamples <= 0)
        return;

    const bool external = s.externalDetector && sideChains != nullptr;
    int ch = 0;
    while (ch < numChannels)
    {
        auto& m = *models[ch];
        const float* const* sc = external ? sideChains + ch : nullptr;
        if (m.isBypassed())
        {
            measureBypassed (samples[ch], numSamples, peaks);
            ++ch;
            continue;
        }

        // A new cutoff is designed at the first sample processed with power on.
        m.highPass.designIfNeeded();
        if (! m.isSteady())
        {
            runMoving (m, samples[ch], sc != nullptr ? sc[0] : nullptr, numSamples, peaks);
            ++ch;
            continue;
        }

        if (ch + 1 < numChannels && models[ch + 1]->isSteady() && ! models[ch + 1]->isBypassed()
            && sameShape (m, *models[ch + 1]))
        {
            models[ch + 1]->highPass.designIfNeeded();
            runGroup<2> (models + ch, samples + ch, sc, numSamples, peaks);
            ch += 2;
        }
        else
        {
            runGroup<1> (models + ch, samples + ch, sc, numSamples, peaks);
            ch += 1;
        }
    }
}
} // namespace korvex

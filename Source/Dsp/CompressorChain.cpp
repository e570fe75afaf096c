#include "CompressorChain.h"
#include "FastMath.h"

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
    ceiling,
    ceilingAfterSoft // the first sample after a switch from the soft mode: the full ceiling rule
};

// Everything the sample loop keeps in registers, one channel per lane.
struct Lanes
{
    v4f inputGain, outputGain, drive, inverseDrive, attackCoeff, releaseCoeff, slope, colourBase, dcCoeff,
        ceiling;
    v4f b0, b1, b2, a1, a2;
    v4f gainReductionDb, dcPrevIn, dcPrevOut, s1, s2, lastClipOut, clipMeter, colourAmount;
    v4f inputPeak, outputPeak, gainReductionPeak, clipPeak; // peaks of |x|, not yet in dB
};

template <int numLanes>
void loadLanes (Lanes& l, FET1176Compressor* const* models) noexcept
{
    std::memset (&l, 0, sizeof (l));
    for (int c = 0; c < numLanes; ++c)
    {
        const auto& m = *models[c];
        l.inputGain[c] = m.inputGain;
        l.outputGain[c] = m.outputGain;
        l.drive[c] = m.clipDriveGain;
        l.inverseDrive[c] = 1.0f / m.clipDriveGain;
        l.attackCoeff[c] = m.attackCoeff;
        l.releaseCoeff[c] = m.releaseCoeff;
        l.slope[c] = 1.0f - 1.0f / m.ratioValue;
        l.colourBase[c] = m.colourBase;
        l.dcCoeff[c] = m.dcCoeff;
        l.ceiling[c] = m.limitCeiling;
        l.gainReductionDb[c] = m.gainReductionDb;
        l.dcPrevIn[c] = m.dcPrevIn;
        l.dcPrevOut[c] = m.dcPrevOut;
        l.lastClipOut[c] = m.lastClipOut;
        l.clipMeter[c] = m.clipMeter;
        l.colourAmount[c] = m.colourAmount;
        if (const float* state = m.scFilterState())
        {
            const float* k = m.scFilter.coefficients->getRawCoefficients();
            l.b0[c] = k[0];
            l.b1[c] = k[1];
            l.b2[c] = k[2];
            l.a1[c] = k[3];
            l.a2[c] = k[4];
            l.s1[c] = state[0];
            l.s2[c] = state[1];
        }
    }
}

template <int numLanes>
void storeLanes (const Lanes& l, FET1176Compressor* const* models, BlockPeaks& peaks) noexcept
{
    for (int c = 0; c < numLanes; ++c)
    {
        auto& m = *models[c];
        m.gainReductionDb = l.gainReductionDb[c];
        m.dcPrevIn = l.dcPrevIn[c];
        m.dcPrevOut = l.dcPrevOut[c];
        m.lastClipOut = l.lastClipOut[c];
        m.clipMeter = l.clipMeter[c];
        m.colourAmount = l.colourAmount[c];
        if (float* state = m.scFilterState())
        {
            state[0] = l.s1[c];
            state[1] = l.s2[c];
        }
        peaks.inputDb = std::max (peaks.inputDb, sampleLevelDb (l.inputPeak[c]));
        peaks.outputDb = std::max (peaks.outputDb, sampleLevelDb (l.outputPeak[c]));
        peaks.gainReductionDb = std::max (peaks.gainReductionDb, l.gainReductionPeak[c]);
        peaks.clipActivity = std::max (peaks.clipActivity, l.clipPeak[c]);
    }
}

// The whole chain for samples [begin, end) of up to two channels, one per lane. Every setting
// that changes the shape of the loop is a template argument, so the loop has no branches.
// Level taps keep the peak magnitude; the level is monotonic in it, so the dB conversion is
// done once per block (a NaN never becomes the peak and so reads as -100, as it should).
template <int numLanes, bool allButtonsIn, bool filtered, bool external, Clip clip>
void runLanes (Lanes& l, float* const* main, const float* const* sideChain, int begin, int end) noexcept
{
    static_assert (numLanes == 1 || numLanes == 2);
    const v4f zero = splat (0.0f), one = splat (1.0f);
    const v4f colourPerDb = splat (allButtonsIn ? 1.4f : 0.6f);

    v4f gr = l.gainReductionDb, dcIn = l.dcPrevIn, dcOut = l.dcPrevOut, s1 = l.s1, s2 = l.s2;
    v4f lastClip = l.lastClipOut, meter = l.clipMeter, colour = l.colourAmount;
    v4f inPeak = l.inputPeak, outPeak = l.outputPeak, grPeak = l.gainReductionPeak, clipPeak = l.clipPeak;

    float* const out0 = main[0];
    float* const out1 = numLanes > 1 ? main[1] : main[0];
    const float* const sc0 = external ? sideChain[0] : nullptr;
    const float* const sc1 = external ? sideChain[numLanes > 1 ? 1 : 0] : nullptr;

    for (int i = begin; i < end; ++i)
    {
        const v4f raw = numLanes > 1 ? v4f { out0[i], out1[i], 0.0f, 0.0f } : v4f { out0[i], 0.0f, 0.0f, 0.0f };
        inPeak = max (abs (raw), inPeak);

        // A sample that is not finite after the input gain is processed as 0.
        v4f x = raw * l.inputGain;
        x = zeroUnless (isFinite (x), x);

        v4f d = x;
        if constexpr (external)
        {
            d = numLanes > 1 ? v4f { sc0[i], sc1[i], 0.0f, 0.0f } : v4f { sc0[i], 0.0f, 0.0f, 0.0f };
            d = zeroUnless (isFinite (d), d);
        }

        v4f y = d;
        if constexpr (filtered)
        {
            // Transposed direct form II, the framework filter's operation order.
            y = l.b0 * d + s1;
            s1 = (l.b1 * d) - (l.a1 * y) + s2;
            s2 = (l.b2 * d) - (l.a2 * y);
            // A finite but enormous detector input can overflow the state; read that as
            // silence and start the filter afresh rather than carrying NaN forever.
            const v4i ok = isFinite (y);
            y = zeroUnless (ok, y);
            s1 = zeroUnless (ok, s1);
            s2 = zeroUnless (ok, s2);
        }

        const v4f level = max (decibels (abs (y) + splat (1e-8f)), splat (-100.0f)) + splat (12.0f);
        v4f target = zeroUnless (level > zero, level * l.slope);
        if constexpr (allButtonsIn)
            target = target * (one + splat (0.35f) * simd::tanh (splat (0.08f) * target));

        const v4f coeff = select (target > gr, l.attackCoeff, l.releaseCoeff);
        gr = target + (gr - target) * coeff;
        grPeak = max (gr, grPeak);

        x = zeroUnless (gr < splat (100.0f), x * pow10 (splat (-0.05f) * gr));

        // gainReductionDb never drops below 0, so the depth is at least colourBase percent and
        // the colouration is always active.
        colour = clamp ((l.colourBase + gr * colourPerDb) / splat (100.0f), zero, one);
        const v4f xc = clamp (x, splat (-2.5f), splat (2.5f));
        const v4f w = x + splat (0.15f) * colour * xc * xc - splat (0.08f) * colour * xc * xc * xc;
        v4f blocked = w - dcIn + l.dcCoeff * dcOut;
        blocked = zeroUnless (isFinite (blocked), blocked);
        dcIn = w;
        dcOut = blocked;

        x = blocked * l.outputGain;

        if constexpr (clip != Clip::off)
        {
            const v4f p = x;
            const v4f v = p * l.drive;
            v4f o;
            if constexpr (clip == Clip::soft)
            {
                o = simd::tanh (v);
            }
            else
            {
                o = clamp (v, -l.ceiling, l.ceiling);
                if constexpr (clip == Clip::ceilingAfterSoft)
                {
                    // Only a soft-mode lastClipOut can lift the two-sample peak above the ceiling;
                    // after one ceiling sample it is back within it.
                    const v4f peak = max (abs (o), abs ((lastClip + o) / splat (2.0f)));
                    o = select (peak > l.ceiling, o * l.ceiling / peak, o);
                }
            }
            lastClip = o;
            x = o * l.inverseDrive;
            const v4f activity = clamp ((abs (p) - abs (x)) * splat (2.5f), zero, one);
            meter = select (activity > meter, activity, meter * splat (0.995f));
        }
        clipPeak = max (meter, clipPeak);

        out0[i] = x[0];
        if constexpr (numLanes > 1)
            out1[i] = x[1];
        outPeak = max (abs (x), outPeak);
    }

    l.gainReductionDb = gr;
    l.dcPrevIn = dcIn;
    l.dcPrevOut = dcOut;
    l.s1 = s1;
    l.s2 = s2;
    l.lastClipOut = lastClip;
    l.clipMeter = meter;
    l.colourAmount = colour;
    l.inputPeak = inPeak;
    l.outputPeak = outPeak;
    l.gainReductionPeak = grPeak;
    l.clipPeak = clipPeak;
}

template <int numLanes, bool allButtonsIn, bool filtered, bool external>
void runClip (Lanes& l, Clip clip, float* const* main, const float* const* sc, int n) noexcept
{
    switch (clip)
    {
        case Clip::off:     runLanes<numLanes, allButtonsIn, filtered, external, Clip::off> (l, main, sc, 0, n); break;
        case Clip::soft:    runLanes<numLanes, allButtonsIn, filtered, external, Clip::soft> (l, main, sc, 0, n); break;
        case Clip::ceiling: runLanes<numLanes, allButtonsIn, filtered, external, Clip::ceiling> (l, main, sc, 0, n); break;
        case Clip::ceilingAfterSoft:
            runLanes<numLanes, allButtonsIn, filtered, external, Clip::ceilingAfterSoft> (l, main, sc, 0, 1);
            runLanes<numLanes, allButtonsIn, filtered, external, Clip::ceiling> (l, main, sc, 1, n);
            break;
    }
}

template <int numLanes>
void runGroup (FET1176Compressor* const* models, bool external, float* const* main, const float* const* sc,
               int n, BlockPeaks& peaks) noexcept
{
    const auto& first = *models[0];
    const bool allButtonsIn = first.ratioIndex == FET1176Compressor::allButtonsInIndex;
    const bool filtered = ! first.scFilterBypassed && first.scFilterState() != nullptr;

    Clip clip = Clip::off;
    if (first.clipEnabled)
    {
        clip = first.limitOn ? Clip::ceiling : Clip::soft;
        for (int c = 0; c < numLanes && clip == Clip::ceiling; ++c)
            if (std::abs (models[c]->lastClipOut) > models[c]->limitCeiling)
                clip = Clip::ceilingAfterSoft;
    }

    Lanes l;
    loadLanes<numLanes> (l, models);
    l.inputPeak = l.outputPeak = l.gainReductionPeak = l.clipPeak = splat (0.0f);

    // Four shapes of the detector, four of the clipper.
    if (allButtonsIn)
    {
        if (filtered)
            external ? runClip<numLanes, true, true, true> (l, clip, main, sc, n)
                     : runClip<numLanes, true, true, false> (l, clip, main, sc, n);
        else
            external ? runClip<numLanes, true, false, true> (l, clip, main, sc, n)
                     : runClip<numLanes, true, false, false> (l, clip, main, sc, n);
    }
    else
    {
        if (filtered)
            external ? runClip<numLanes, false, true, true> (l, clip, main, sc, n)
                     : runClip<numLanes, false, true, false> (l, clip, main, sc, n);
        else
            external ? runClip<numLanes, false, false, true> (l, clip, main, sc, n)
                     : runClip<numLanes, false, false, false> (l, clip, main, sc, n);
    }

    storeLanes<numLanes> (l, models, peaks);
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

#include "CompressorChain.h"

#include <algorithm>
#include <cmath>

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

void processChannel (FET1176Compressor& c, const BlockSettings& s,
                     float* samples, const float* sideChain, int numSamples, BlockPeaks& peaks) noexcept
{
    if (! s.powerOn)
    {
        // Bypass: samples stay untouched; only the level taps move. The model is frozen.
        for (int i = 0; i < numSamples; ++i)
        {
            const float level = sampleLevelDb (samples[i]);
            peaks.inputDb = std::max (peaks.inputDb, level);
            peaks.outputDb = std::max (peaks.outputDb, level);
        }
        return;
    }

    const bool allButtonsIn = c.ratioIndex == FET1176Compressor::allButtonsInIndex;
    const float slope = 1.0f - 1.0f / c.ratioValue;
    const float colourPerDb = allButtonsIn ? 1.4f : 0.6f;

    for (int i = 0; i < numSamples; ++i)
    {
        float x = samples[i];
        peaks.inputDb = std::max (peaks.inputDb, sampleLevelDb (x));

        x *= c.inputGain;
        if (! std::isfinite (x))
            x = 0.0f; // a bad host sample must not poison the ballistics or the filters

        if (c.scCoeffsDirty)
            c.updateScCoeffs();

        float d = s.externalDetector && sideChain != nullptr ? sideChain[i] : x;
        if (! std::isfinite (d))
            d = 0.0f;

        const float y = c.scFilterBypassed ? d : c.scFilter.processSample (d);

        const float level = std::max (20.0f * std::log10 (std::abs (y) + 1e-8f), -100.0f) + 12.0f;
        float target = 0.0f;
        if (level > 0.0f)
        {
            target = level * slope;
            if (allButtonsIn)
                target *= 1.0f + 0.35f * std::tanh (0.08f * target);
        }

        const float coeff = target > c.gainReductionDb ? c.attackCoeff : c.releaseCoeff;
        c.gainReductionDb = target + (c.gainReductionDb - target) * coeff;

        x = c.gainReductionDb < 100.0f ? x * std::pow (10.0f, -0.05f * c.gainReductionDb) : 0.0f;

        const float depth = c.colourBase + c.gainReductionDb * colourPerDb;
        c.colourAmount = std::clamp (depth / 100.0f, 0.0f, 1.0f);
        if (c.colourAmount > 0.0001f)
        {
            const float xc = std::clamp (x, -2.5f, 2.5f);
            const float w = x + 0.15f * c.colourAmount * xc * xc - 0.08f * c.colourAmount * xc * xc * xc;
            const float out = w - c.dcPrevIn + c.dcCoeff * c.dcPrevOut;
            c.dcPrevIn = w;
            c.dcPrevOut = out;
            x = out;
        }

        x *= c.outputGain;

        if (c.clipEnabled)
        {
            const float p = x;
            const float v = p * c.clipDriveGain;
            float o;
            if (c.limitOn)
            {
                const float h = std::clamp (v, -c.limitCeiling, c.limitCeiling);
                const float peak = std::max (std::abs (h), std::abs ((c.lastClipOut + h) * 0.5f));
                o = peak > c.limitCeiling ? h * c.limitCeiling / peak : h;
            }
            else
            {
                o = std::tanh (v);
            }
            c.lastClipOut = o;
            x = o / c.clipDriveGain;

            const float activity = std::clamp ((std::abs (p) - std::abs (x)) * 2.5f, 0.0f, 1.0f);
            c.clipMeter = activity > c.clipMeter ? activity : c.clipMeter * 0.995f;
        }

        samples[i] = x;

        peaks.outputDb = std::max (peaks.outputDb, sampleLevelDb (x));
        peaks.gainReductionDb = std::max (peaks.gainReductionDb, c.gainReductionDb);
        peaks.clipActivity = std::max (peaks.clipActivity, c.clipMeter);
    }
}
} // namespace korvex

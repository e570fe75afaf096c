#pragma once

// A plain, sample-by-sample transcription of Korvex's channel model, block chain and meter
// feeds, written from the product description and kept deliberately naive (std::log10,
// std::pow, std::tanh, the framework filter's processSample). The optimised processBlock is
// checked against it; it shares no code with Source/.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace reference
{
// Parameter raw values in their own units, host order.
struct Raw
{
    float input = 0.0f, output = 0.0f, attack = 0.8f, release = 50.0f, ratio = 1.0f, scCutoff = 20.0f;
    float power = 1.0f, clipDrive = 0.0f, clipOn = 1.0f, limit = 1.0f, externalSc = 0.0f;
};

struct Meters
{
    float inputDb = -100.0f, outputDb = -100.0f, gainReductionDb = 0.0f, thd = 0.0f;
};

inline bool approxEqual (float a, float b)
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;
    const float diff = std::abs (a - b);
    return diff <= std::numeric_limits<float>::min()
        || diff <= std::max (std::abs (a), std::abs (b)) * std::numeric_limits<float>::epsilon();
}

inline float levelDb (float s)
{
    const float u = std::abs (s) + 0.00000001f;
    return u > 0.0f ? std::max (20.0f * std::log10 (u), -100.0f) : -100.0f;
}

inline float dbGain (float db) { return db > -100.0f ? std::pow (10.0f, 0.05f * db) : 0.0f; }

struct Channel
{
    static constexpr float ratios[6] = { 2.0f, 4.0f, 8.0f, 12.0f, 20.0f, 20.0f };

    double sampleRate = 44100.0;
    float colourAmount = 0.0f, dcCoeff = 0.995f, dcPrevIn = 0.0f, dcPrevOut = 0.0f, colourBase = 12.0f;
    int ratioIndex = 1;
    float ratioValue = 4.0f, attackMs = 0.3f, releaseMs = 300.0f, attackCoeff = 0.0f, releaseCoeff = 0.0f;
    float inputGain = 1.0f, outputGain = 1.0f, gainReductionDb = 0.0f, scCutoffHz = 20.0f;
    bool scCoeffsDirty = true, scFilterBypassed = true;
    juce::dsp::IIR::Filter<float> scFilter;
    float clipDriveGain = 1.0f, clipMeter = 0.0f;
    bool limitOn = false;
    float lastClipOut = 0.0f, limitCeiling = 0.944060862f;
    bool clipEnabled = false;

    void timeCoeffs()
    {
        const float attackScale = ratioIndex == 5 ? 0.4f : 1.0f;
        const float releaseScale = ratioIndex == 5 ? 0.5f : 1.0f;
        const float a = attackMs * attackScale;
        const float attackSeconds = a > 0.001f ? a * 0.001f : 0.000001f;
        const float r = releaseMs * releaseScale;
        const float releaseSeconds = r > 5.0f ? r * 0.001f : 0.005f;
        const float rate = (float) sampleRate;
        attackCoeff = std::exp (-1.0f / (attackSeconds * rate));
        releaseCoeff = std::exp (-1.0f / (releaseSeconds * rate));
    }

    void designFilter()
    {
        scFilterBypassed = scCutoffHz <= 20.01f;
        const float fc = scCutoffHz < 20.0f ? 20.0f : std::min (scCutoffHz, (float) (0.45 * sampleRate));
        const float k = std::tan (juce::MathConstants<float>::pi * fc / (float) sampleRate);
        const float root2 = std::sqrt (2.0f);
        const float n = 1.0f / (1.0f + root2 * k + k * k);
        const float c[5] = { n, -2.0f * n, n, 2.0f * n * (k * k - 1.0f), n * (1.0f - root2 * k + k * k) };
        if (scFilter.coefficients == nullptr || scFilter.coefficients->coefficients.size() != 5)
            scFilter.coefficients = new juce::dsp::IIR::Coefficients<float> (c[0], c[1], c[2], 1.0f, c[3], c[4]);
        else
            std::copy (c, c + 5, scFilter.coefficients->getRawCoefficients());
        scCoeffsDirty = false;
    }

    void prepare (double rate)
    {
        sampleRate = rate;
        gainReductionDb = 0.0f;
        dcCoeff = std::exp (-125.66371f / (float) rate);
        dcPrevIn = dcPrevOut = clipMeter = lastClipOut = 0.0f;
        scCoeffsDirty = true;
        designFilter();
        scFilter.reset();
        if (ratioIndex >= 0 && ratioIndex <= 5)
            ratioValue = ratios[ratioIndex];
        timeCoeffs();
    }
};

class Chain
{
public:
    std::vector<Channel> channels;

    void prepare (double rate, int numChannels)
    {
        channels.resize ((size_t) numChannels);
        for (auto& c : channels)
            c.prepare (rate);
    }

    // main: M channels processed in place; sideChain: S channels (S may be 0).
    Meters process (const Raw& raw, float* const* main, int M, const float* const* sideChain, int S, int numSamples)
    {
        const juce::ScopedNoDenormals noDenormals;

        const int ratioIndex = std::min ((int) raw.ratio, 5);
        const float inputGain = dbGain (raw.input), outputGain = dbGain (raw.output), drive = dbGain (raw.clipDrive);
        const float attack = std::clamp (raw.attack, 0.02f, 0.8f), release = std::clamp (raw.release, 50.0f, 1100.0f);
        const bool power = raw.power > 0.5f, clipOn = raw.clipOn > 0.5f, ceiling = raw.limit > 0.5f;
        const bool external = raw.externalSc > 0.5f && S >= 1;

        Meters peaks;
        if (M == 0)
            return peaks;

        for (int ch = 0; ch < M; ++ch)
        {
            auto& c = channels[(size_t) ch];
            c.inputGain = inputGain;
            c.outputGain = outputGain;
            if (! approxEqual (c.attackMs, attack)) { c.attackMs = attack; c.ratioValue = Channel::ratios[c.ratioIndex]; c.timeCoeffs(); }
            if (! approxEqual (c.releaseMs, release)) { c.releaseMs = release; c.ratioValue = Channel::ratios[c.ratioIndex]; c.timeCoeffs(); }
            if (c.ratioIndex != ratioIndex) { c.ratioIndex = ratioIndex; c.ratioValue = Channel::ratios[ratioIndex]; c.timeCoeffs(); }
            if (! approxEqual (c.scCutoffHz, raw.scCutoff)) { c.scCutoffHz = raw.scCutoff; c.scCoeffsDirty = true; }
            c.clipEnabled = clipOn;
            c.clipDriveGain = drive;
            c.limitOn = ceiling;

            const float* sc = S >= 1 ? sideChain[std::min (ch, S - 1)] : nullptr;
            float* samples = main[ch];

            for (int i = 0; i < numSamples; ++i)
            {
                float x = samples[i];
                const float s = sc != nullptr ? sc[i] : 0.0f;
                peaks.inputDb = std::max (peaks.inputDb, levelDb (x));
                if (! power)
                {
                    peaks.outputDb = std::max (peaks.outputDb, levelDb (x));
                    continue;
                }
                x *= c.inputGain;
                if (! std::isfinite (x))
                    x = 0.0f;
                if (c.scCoeffsDirty)
                    c.designFilter();
                float d = external ? s : x;
                if (! std::isfinite (d))
                    d = 0.0f;
                const float y = c.scFilterBypassed ? d : c.scFilter.processSample (d);
                const float L = std::max (20.0f * std::log10 (std::abs (y) + 1e-8f), -100.0f) + 12.0f;
                float T = 0.0f;
                if (L > 0.0f)
                {
                    T = L * (1.0f - 1.0f / c.ratioValue);
                    if (c.ratioIndex == 5)
                        T = T * (1.0f + 0.35f * std::tanh (0.08f * T));
                }
                const float coeff = T > c.gainReductionDb ? c.attackCoeff : c.releaseCoeff;
                c.gainReductionDb = T + (c.gainReductionDb - T) * coeff;
                x = c.gainReductionDb < 100.0f ? x * std::pow (10.0f, -0.05f * c.gainReductionDb) : 0.0f;

                const float k = c.colourBase + c.gainReductionDb * (c.ratioIndex == 5 ? 1.4f : 0.6f);
                c.colourAmount = std::clamp (k / 100.0f, 0.0f, 1.0f);
                if (c.colourAmount > 0.0001f)
                {
                    const float xc = std::clamp (x, -2.5f, 2.5f);
                    const float w = x + 0.15f * c.colourAmount * xc * xc - 0.08f * c.colourAmount * xc * xc * xc;
                    const float out = w - c.dcPrevIn + c.dcCoeff * c.dcPrevOut;
                    c.dcPrevIn = w;
                    c.dcPrevOut = out;
                    x = out;
                }
                x = x * c.outputGain;
                if (c.clipEnabled)
                {
                    const float p = x;
                    const float v = p * c.clipDriveGain;
                    float o;
                    if (c.limitOn)
                    {
                        const float h = std::clamp (v, -c.limitCeiling, c.limitCeiling);
                        const float P = std::max (std::abs (h), std::abs ((c.lastClipOut + h) / 2.0f));
                        o = P > c.limitCeiling ? h * c.limitCeiling / P : h;
                    }
                    else
                    {
                        o = std::tanh (v);
                    }
                    c.lastClipOut = o;
                    x = o / c.clipDriveGain;
                    const float a = std::clamp ((std::abs (p) - std::abs (x)) * 2.5f, 0.0f, 1.0f);
                    c.clipMeter = a > c.clipMeter ? a : c.clipMeter * 0.995f;
                }
                samples[i] = x;
                peaks.outputDb = std::max (peaks.outputDb, levelDb (x));
                peaks.gainReductionDb = std::max (peaks.gainReductionDb, c.gainReductionDb);
                peaks.thd = std::max (peaks.thd, c.clipMeter);
            }
        }

        if (! power)
            peaks.gainReductionDb = 0.0f;
        if (! (power && clipOn))
            peaks.thd = 0.0f;
        return peaks;
    }
};
} // namespace reference

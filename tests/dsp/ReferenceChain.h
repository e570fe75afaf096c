/*
 * Channel holds one channel's settings, derived coefficients, side-chain filter and smoothing
 * ramps, and ChainT owns one Channel per main channel. Each process call reads the raw parameters
 * and pushes changes into every channel. Time coefficients are recomputed at once, but the filter
 * design waits for the sample loop. Each sample then passes through input gain, detector filter,
 * gain computer, one-pole ballistics, colour with DC blocker, output gain, clipper crossfade and
 * power mix, and block peaks are kept for the meters. prepare must come before process: it sizes
 * the channels, derives every rate-dependent coefficient and makes the next block jump to its
 * settings.
 */
#pragma once

// A plain, sample-by-sample transcription of Korvex's channel model, block chain and meter
// feeds, written from the formulas alone and kept deliberately naive (std::log10,
// std::pow, std::tanh, the framework filter's processSample). The optimised processBlock is
// checked against it; it shares no code with Source/.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace korvex::reference
{
// Parameter raw values in their own units, host order.
struct Raw
{
    // ratio 1.0 selects index 1, which is 4:1; power, clipOn and limit at 1 count as on, since
    // process tests them against 0.5.
    float input = 0.0f, output = 0.0f, attack = 0.8f, release = 50.0f, ratio = 1.0f, scCutoff = 20.0f;
    float power = 1.0f, clipDrive = 0.0f, clipOn = 1.0f, limit = 1.0f, externalSc = 0.0f;
};

struct Meters
{
    float inputDb = -100.0f, outputDb = -100.0f, gainReductionDb = 0.0f, thd = 0.0f;
};

inline bool approxEqual (float a, float b)
{
    // Infinities must match exactly; a NaN equals nothing, so it always compares unequal.
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;
    // Finite values are equal within the smallest normal float, or within one epsilon of the
    // larger magnitude. 50.0 and 50.000004 differ by about 3.8e-6, below 50 × 1.19e-7 ≈ 6e-6, so
    // they count as equal.
    const float diff = std::abs (a - b);
    return diff <= std::numeric_limits<float>::min()
        || diff <= std::max (std::abs (a), std::abs (b)) * std::numeric_limits<float>::epsilon();
}

inline float levelDb (float s)
{
    // The 1e-8 offset keeps log10 finite: a zero sample gives -160 dB, clamped to -100. A NaN
    // sample fails u > 0 and also gives -100.
    const float u = std::abs (s) + 0.00000001f;
    return u > 0.0f ? std::max (20.0f * std::log10 (u), -100.0f) : -100.0f;
}

// -100 dB or lower means exact silence rather than 1e-5; 6 dB gives about 1.995.
inline float dbGain (float db) { return db > -100.0f ? std::pow (10.0f, 0.05f * db) : 0.0f; }

// A ramp to a target over a fixed number of samples, one step per next(); a new target while
// moving starts again from the current value. Straight for mixes; for gains even in dB (a
// constant factor per sample) unless one end is 0.
template <typename Real>
struct Ramp
{
    Real current, target, step = Real (0.0);
    int length = 1, remaining = 0;
    bool inDecibels = false, geometric = false;
    // At 48 kHz, 1000 / 48000 ≈ 0.0208 dB per sample, which is 1 dB per ms.
    Real maxDbPerSample = Real (0.0); // gains: changes above 20 dB move at 1 dB per ms

    explicit Ramp (Real initial, bool gain = false) : current (initial), target (initial), inDecibels (gain) {}
    void setLength (double seconds, double rate)
    {
        // A ramp lasts at least one sample; 0.02 s at 48 kHz is 960 samples.
        length = std::max (1, (int) std::lround (seconds * rate));
        maxDbPerSample = (Real) (1000.0 / rate);
    }
    void setTarget (Real t)
    {
        if (t == target)
            return;
        target = t;
        remaining = length;
        // A ramp that touches 0 has no finite dB distance, so it moves linearly.
        geometric = inDecibels && current > Real (0.0) && target > Real (0.0);
        if (geometric)
            remaining = std::max (remaining, (int) std::ceil (std::abs (Real (20.0) * std::log10 (target / current)) / maxDbPerSample));
        // The geometric step is a per-sample factor: from 1 to 10 over 960 samples it is
        // 10^(1/960).
        step = geometric ? std::pow (target / current, Real (1.0) / (Real) remaining) : (target - current) / (Real) remaining;
    }
    void jump() { current = target; remaining = 0; }
    void jumpTo (Real v) { target = v; jump(); }
    bool moving() const { return remaining > 0; }
    Real next()
    {
        if (remaining > 0)
            current = --remaining == 0 ? target : (geometric ? current * step : current + step);
        return current;
    }
};

template <typename Real>
struct Channel
{
    // Indexes 4 and 5 share 20:1; index 5 also scales the times, bends the reduction curve and
    // steepens the colour in process.
    static constexpr Real ratios[6] = { 2, 4, 8, 12, 20, 20 };

    double sampleRate = 44100.0;
    Real colourAmount = Real (0.0), dcCoeff = Real (0.995), dcPrevIn = Real (0.0), dcPrevOut = Real (0.0), colourBase = Real (12.0);
    int ratioIndex = 1;
    Real ratioValue = Real (4.0), attackMs = Real (0.3), releaseMs = Real (300.0), attackCoeff = Real (0.0), releaseCoeff = Real (0.0);
    Real inputGain = Real (1.0), outputGain = Real (1.0), gainReductionDb = Real (0.0), scCutoffHz = Real (20.0);
    bool scCoeffsDirty = true, scFilterBypassed = true;
    juce::dsp::IIR::Filter<Real> scFilter;
    Real clipDriveGain = Real (1.0), clipMeter = Real (0.0);
    bool limitOn = false;
    Real lastClipOut = Real (0.0), limitCeiling = Real (0.944060862);
    bool clipEnabled = false;

    // Smoothing of changes during play: gains and drive ramp over 20 ms (evenly in dB), the clipper's mode
    // (0 off, 1 soft, 2 ceiling) crossfades over 10 ms, power crossfades with the dry input
    // over 10 ms. The clipper activity decays 0.995 per sample at 48 kHz, the same time at any rate.
    Ramp<Real> inputRamp { Real (1.0), true }, outputRamp { Real (1.0), true }, driveRamp { Real (1.0), true };
    Ramp<Real> clipFade { Real (1.0) }, wet { Real (1.0) };
    int clipMode = 0, previousClipMode = 0;
    Real clipDecay = Real (0.995);

    // Bypass is reported only once the wet mix has reached 0 and stopped ramping.
    bool bypassed() const { return wet.current == Real (0.0) && ! wet.moving(); }

    void clearRunningState()
    {
        gainReductionDb = dcPrevIn = dcPrevOut = clipMeter = lastClipOut = Real (0.0);
        scFilter.reset();
    }

    // wet is left out, so a power change still fades.
    void jumpRamps()
    {
        inputRamp.jump();
        outputRamp.jump();
        driveRamp.jump();
        clipFade.jump();
    }

    Real shape (int mode, Real v) const
    {
        if (mode == 1)
            return std::tanh (v);
        const Real h = std::clamp (v, -limitCeiling, limitCeiling);
        // P also measures the midpoint with the previous output. It can pass the ceiling only when
        // lastClipOut was beyond it, as tanh mode allows: last 0.99 and h 0.944 give P ≈ 0.967,
        // which scales h by 0.944 / 0.967.
        const Real P = std::max (std::abs (h), std::abs ((lastClipOut + h) / Real (2.0)));
        return P > limitCeiling ? h * limitCeiling / P : h;
    }

    void timeCoeffs()
    {
        const Real attackScale = ratioIndex == 5 ? Real (0.4) : Real (1.0);
        const Real releaseScale = ratioIndex == 5 ? Real (0.5) : Real (1.0);
        const Real a = attackMs * attackScale;
        // After the index-5 scaling, attack below 0.001 ms is floored at 1 µs and release below 5
        // ms at 5 ms.
        const Real attackSeconds = a > Real (0.001) ? a * Real (0.001) : Real (0.000001);
        const Real r = releaseMs * releaseScale;
        const Real releaseSeconds = r > Real (5.0) ? r * Real (0.001) : Real (0.005);
        const Real rate = (Real) sampleRate;
        attackCoeff = std::exp (-Real (1.0) / (attackSeconds * rate));
        releaseCoeff = std::exp (-Real (1.0) / (releaseSeconds * rate));
    }

    void designFilter()
    {
        // At or below 20.01 Hz the detector skips the filter, though its coefficients are still
        // designed.
        scFilterBypassed = scCutoffHz <= Real (20.01);
        // The corner is held between 20 Hz and 0.45 × rate (450 Hz at a 1 kHz rate), which keeps
        // tan finite.
        const Real fc = scCutoffHz < Real (20.0) ? Real (20.0) : std::min (scCutoffHz, (Real) (0.45 * sampleRate));
        // k = tan(π fc / fs) prewarps the corner for a bilinear Butterworth high-pass. Dividing by
        // 1 + √2k + k² makes a0 equal 1, and c holds b0, b1, b2, a1, a2.
        const Real k = std::tan (juce::MathConstants<Real>::pi * fc / (Real) sampleRate);
        const Real root2 = std::sqrt (Real (2.0));
        const Real n = Real (1.0) / (Real (1.0) + root2 * k + k * k);
        const Real c[5] = { n, -Real (2.0) * n, n, Real (2.0) * n * (k * k - Real (1.0)), n * (Real (1.0) - root2 * k + k * k) };
        // Only the first design allocates; later ones overwrite the five values in place, so the
        // filter's memory survives a cutoff change.
        if (scFilter.coefficients == nullptr || scFilter.coefficients->coefficients.size() != 5)
            scFilter.coefficients = new juce::dsp::IIR::Coefficients<Real> (c[0], c[1], c[2], Real (1.0), c[3], c[4]);
        else
            std::copy (c, c + 5, scFilter.coefficients->getRawCoefficients());
        scCoeffsDirty = false;
    }

    void prepare (double rate)
    {
        sampleRate = rate;
        gainReductionDb = Real (0.0);
        // 125.66371 is 2π × 20, so the DC blocker's corner stays at 20 Hz at any rate.
        dcCoeff = std::exp (-Real (125.66371) / (Real) rate);
        dcPrevIn = dcPrevOut = clipMeter = lastClipOut = Real (0.0);
        scCoeffsDirty = true;
        // Designing now means no sample waits for it; the reset then clears memory left from the
        // old rate.
        designFilter();
        scFilter.reset();
        if (ratioIndex >= 0 && ratioIndex <= 5)
            ratioValue = ratios[ratioIndex];
        timeCoeffs();
        for (auto* r : { &inputRamp, &outputRamp, &driveRamp })
            r->setLength (0.02, rate);
        clipFade.setLength (0.01, rate);
        wet.setLength (0.01, rate);
        // Scaling the exponent by 48000 / rate keeps the decay per second fixed: at 96 kHz each
        // sample multiplies by 0.995^0.5.
        clipDecay = (Real) std::pow (0.995, 48000.0 / rate);
    }
};

template <typename Real>
class ChainT
{
public:
    std::vector<Channel<Real>> channels;

    void prepare (double rate, int numChannels)
    {
        // resize keeps existing channels, but each is prepared again, which clears its running
        // state.
        channels.resize ((size_t) numChannels);
        for (auto& c : channels)
            c.prepare (rate);
        jumpPending = true;
    }

    bool jumpPending = true; // the first block after a preparation applies its settings at once

    // main: M channels processed in place; sideChain: S channels (S may be 0).
    Meters process (const Raw& raw, Real* const* main, int M, const Real* const* sideChain, int S, int numSamples)
    {
        const juce::ScopedNoDenormals noDenormals;

        const int ratioIndex = std::min ((int) raw.ratio, 5);
        const Real inputGain = dbGain (raw.input), outputGain = dbGain (raw.output), drive = dbGain (raw.clipDrive);
        // Attack is held to 0.02 to 0.8 ms and release to 50 to 1100 ms before either reaches the
        // coefficients.
        const Real attack = std::clamp ((Real) raw.attack, Real (0.02), Real (0.8)), release = std::clamp ((Real) raw.release, Real (50.0), Real (1100.0));
        const bool power = raw.power > Real (0.5), clipOn = raw.clipOn > Real (0.5), ceiling = raw.limit > Real (0.5);
        // External detection needs at least one side-chain channel; otherwise each channel detects
        // its own signal.
        const bool external = raw.externalSc > Real (0.5) && S >= 1;

        Meters peaks;
        if (M == 0)
            return peaks;

        for (int ch = 0; ch < M; ++ch)
        {
            auto& c = channels[(size_t) ch];
            c.inputGain = inputGain;
            c.outputGain = outputGain;
            // approxEqual stops float noise in raw values from recomputing coefficients every
            // block.
            if (! approxEqual ((float) c.attackMs, (float) attack)) { c.attackMs = attack; c.ratioValue = Channel<Real>::ratios[c.ratioIndex]; c.timeCoeffs(); }
            if (! approxEqual ((float) c.releaseMs, (float) release)) { c.releaseMs = release; c.ratioValue = Channel<Real>::ratios[c.ratioIndex]; c.timeCoeffs(); }
            if (c.ratioIndex != ratioIndex) { c.ratioIndex = ratioIndex; c.ratioValue = Channel<Real>::ratios[ratioIndex]; c.timeCoeffs(); }
            // A cutoff change only marks the design dirty; it is redone in the sample loop before
            // the detector uses it.
            if (! approxEqual ((float) c.scCutoffHz, raw.scCutoff)) { c.scCutoffHz = (Real) raw.scCutoff; c.scCoeffsDirty = true; }
            c.clipEnabled = clipOn;
            c.limitOn = ceiling;
            c.inputRamp.setTarget (inputGain);
            c.outputRamp.setTarget (outputGain);
            c.driveRamp.setTarget (drive);
            const int mode = clipOn ? (ceiling ? 2 : 1) : 0;
            if (mode != c.clipMode)
            {
                c.previousClipMode = c.clipMode;
                c.clipMode = mode;
                // Each mode change restarts the crossfade at 0, fading from previousClipMode to
                // the new mode over 10 ms.
                c.clipFade.jumpTo (Real (0.0));
                c.clipFade.setTarget (Real (1.0));
            }
            // Power coming back after a full bypass starts from cleared state with gains at
            // target, not from stale values.
            if (power && c.bypassed())
            {
                c.clearRunningState();
                c.jumpRamps();
            }
            c.wet.setTarget (power ? Real (1.0) : Real (0.0));
            // The first block after prepare applies every setting at once, power included, with no
            // fade.
            if (jumpPending)
            {
                c.jumpRamps();
                c.wet.jump();
            }

            // Channel ch reads side-chain channel min(ch, S-1): a mono side chain feeds both main
            // channels, and a mono main reads side-chain channel 0.
            const Real* sc = S >= 1 ? sideChain[std::min (ch, S - 1)] : nullptr;
            Real* samples = main[ch];

            for (int i = 0; i < numSamples; ++i)
            {
                Real x = samples[i];
                const Real s = sc != nullptr ? sc[i] : Real (0.0);
                peaks.inputDb = std::max (peaks.inputDb, levelDb ((float) x));
                const Real mix = c.wet.next();
                // Fully bypassed samples pass unchanged and advance no state, but both level
                // meters still see them.
                if (mix == Real (0.0) && ! c.wet.moving())
                {
                    peaks.outputDb = std::max (peaks.outputDb, levelDb ((float) x));
                    continue;
                }
                const Real dry = x;
                x *= c.inputRamp.next();
                // A non-finite value after input gain becomes 0 so it cannot enter the one-pole or
                // filter memory.
                if (! std::isfinite (x))
                    x = Real (0.0);
                if (c.scCoeffsDirty)
                    c.designFilter();
                Real d = external ? s : x;
                if (! std::isfinite (d))
                    d = Real (0.0);
                const Real y = c.scFilterBypassed ? d : c.scFilter.processSample (d);
                // Adding 12 puts the threshold at -12 dBFS. y = 0.5 gives -6.02 + 12 = 5.98 dB
                // over, and at 4:1 T = 5.98 × 0.75 ≈ 4.49 dB.
                const Real L = std::max (Real (20.0) * std::log10 (std::abs (y) + Real (1e-8)), -Real (100.0)) + Real (12.0);
                Real T = Real (0.0);
                if (L > Real (0.0))
                {
                    T = L * (Real (1.0) - Real (1.0) / c.ratioValue);
                    if (c.ratioIndex == 5)
                        T = T * (Real (1.0) + Real (0.35) * std::tanh (Real (0.08) * T));
                }
                // Attack applies while the target is above the current reduction and release while
                // it is below; each sample closes (1 - coeff) of the gap.
                const Real coeff = T > c.gainReductionDb ? c.attackCoeff : c.releaseCoeff;
                c.gainReductionDb = T + (c.gainReductionDb - T) * coeff;
                x = c.gainReductionDb < Real (100.0) ? x * std::pow (Real (10.0), -Real (0.05) * c.gainReductionDb) : Real (0.0);

                // The colour amount is 0.12 plus 0.6% per dB of reduction (1.4% at index 5),
                // clamped to 0..1, so 10 dB at 4:1 gives 0.18.
                const Real k = c.colourBase + c.gainReductionDb * (c.ratioIndex == 5 ? Real (1.4) : Real (0.6));
                c.colourAmount = std::clamp (k / Real (100.0), Real (0.0), Real (1.0));
                if (c.colourAmount > Real (0.0001))
                {
                    const Real xc = std::clamp (x, -Real (2.5), Real (2.5));
                    const Real w = x + Real (0.15) * c.colourAmount * xc * xc - Real (0.08) * c.colourAmount * xc * xc * xc;
                    // A one-pole DC blocker removes the offset the squared term adds.
                    const Real out = w - c.dcPrevIn + c.dcCoeff * c.dcPrevOut;
                    c.dcPrevIn = w;
                    c.dcPrevOut = out;
                    x = out;
                }
                x = x * c.outputRamp.next();
                const Real driveNow = c.driveRamp.next();
                const bool fading = c.clipFade.moving();
                if (fading || c.clipMode != 0)
                {
                    const Real p = x;
                    // The driven value is shaped and then divided by drive, so drive moves the
                    // clipping point while signals below it keep their level.
                    const Real v = p * driveNow;
                    const Real t = fading ? c.clipFade.next() : Real (1.0);
                    Real oNew = Real (0.0), oOld = Real (0.0), xNew = p, xOld = p;
                    if (c.clipMode != 0)
                        xNew = (oNew = c.shape (c.clipMode, v)) / driveNow;
                    if (fading && c.previousClipMode != 0)
                        xOld = (oOld = c.shape (c.previousClipMode, v)) / driveNow;
                    c.lastClipOut = c.clipMode != 0 ? oNew : oOld;
                    x = fading ? xOld + t * (xNew - xOld) : xNew;
                    // Activity is 2.5 × the magnitude removed, so p = 1.0 clipped to 0.8 gives
                    // 0.5. It rises at once and decays by clipDecay per sample.
                    const Real a = std::clamp ((std::abs (p) - std::abs (x)) * Real (2.5), Real (0.0), Real (1.0));
                    c.clipMeter = a > c.clipMeter ? a : c.clipMeter * c.clipDecay;
                }
                // While power ramps, the processed sample is blended with the dry input.
                if (mix != Real (1.0))
                    x = dry + mix * (x - dry);
                samples[i] = x;
                peaks.outputDb = std::max (peaks.outputDb, levelDb ((float) x));
                peaks.gainReductionDb = std::max (peaks.gainReductionDb, (float) c.gainReductionDb);
                peaks.thd = std::max (peaks.thd, (float) c.clipMeter);
            }
        }

        jumpPending = false;
        // No reduction is reported while power is off, and no clipper activity unless power and
        // the clipper are both on.
        if (! power)
            peaks.gainReductionDb = Real (0.0);
        if (! (power && clipOn))
            peaks.thd = Real (0.0);
        return peaks;
    }
};

using Chain = ChainT<float>;
} // namespace korvex::reference

/*
 * Renders the loop sample by sample into two stereo buffers, one for drums and one for bass, each
 * written through a LoopMix that folds any index past the end back to the start. synthesiseLoop
 * turns bar and sixteenth-step positions into sample offsets, calls the kick, snare, hat and bass
 * voices at those offsets, then sums the buffers at 0.8 and 0.9 and scales the sum so its peak
 * sits at peakDbfs. The noise voices all draw from one seeded juce::Random in call order, so
 * reordering or adding a hit changes the noise in every later hit.
 */
#include "DemoSynth.h"

#include <cmath>
#include <utility>

namespace korvex::demo
{
namespace
{
constexpr double twoPi = 6.283185307179586;

// Adds into a stereo loop buffer with wrap-around, so tails continue at the start.
struct LoopMix
{
    juce::AudioBuffer<float>& buffer;

    void add (juce::int64 position, float left, float right)
    {
        const int n = buffer.getNumSamples();
        // Positions here are never negative, so the index lands in 0..n-1; at 48 kHz n is 384000,
        // and a hit starting at sample 383000 writes its offset 1000 to index 0.
        const int i = (int) (position % n);
        buffer.getWritePointer (0)[i] += left;
        buffer.getWritePointer (1)[i] += right;
    }
};

// Equal-power pan, -1 (left) .. +1 (right).
std::pair<float, float> panGains (float pan)
{
    // The angle runs from 0 to pi/2, so cos² + sin² stays 1: pan -1 gives (1, 0), 0 gives (0.707,
    // 0.707) and 0.35 gives about (0.49, 0.87).
    const double angle = (pan + 1.0) * 0.25 * juce::MathConstants<double>::pi;
    return { (float) std::cos (angle), (float) std::sin (angle) };
}

float midiToHz (int note)
{
    // Equal temperament with note 69 at 440 Hz; note 28 gives 440 × 2^(-41/12) ≈ 41.2 Hz.
    return 440.0f * std::pow (2.0f, (float) (note - 69) / 12.0f);
}

// One-pole low-pass; used in pairs for the hats' high-pass and the bass filter.
struct OnePole
{
    float z = 0.0f;
    // z keeps the last output between calls, so each signal path needs its own instance; coeff 1
    // passes x straight through, and values near 0 smooth heavily.
    float process (float x, float coeff) noexcept { return z += coeff * (x - z); }
};

float onePoleCoeff (double cutoffHz, double sampleRate)
{
    // Matches the one-pole to a cutoff: 1200 Hz at 48 kHz gives 1 - exp(-0.157) ≈ 0.145, and 7000
    // Hz gives about 0.60.
    return (float) (1.0 - std::exp (-twoPi * cutoffHz / sampleRate));
}

// Band-limited step correction for the saw (polyBLEP), so the bass does not alias.
double polyBlep (double t, double dt)
{
    // t is the phase in 0..1 and dt the phase step per sample; the result is non-zero only within
    // one step of the wrap, running from -1 at t = 0 to nearly +1 just below t = 1, so subtracting
    // it from 2t - 1 brings both sides of the jump to 0.
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt)
    {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

void kick (LoopMix& mix, juce::int64 start, float velocity, double sr, juce::Random& rng)
{
    const int length = (int) (0.45 * sr);
    double phase = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sr;
        // Pitch falls from 176 Hz toward 46 Hz with a 32 ms constant, about 94 Hz at t = 32 ms;
        // phase is accumulated so the sweep stays continuous.
        const double freq = 46.0 + 130.0 * std::exp (-t / 0.032);
        phase += twoPi * freq / sr;
        const double amp = std::exp (-t / 0.26) * std::min (1.0, t / 0.0015);
        double s = std::sin (phase) * amp;
        if (t < 0.004)
            s += (rng.nextFloat() * 2.0f - 1.0f) * 0.35 * (1.0 - t / 0.004);
        // With gain 1.6, tanh turns a full-scale peak into about 0.92 before velocity.
        const float v = (float) std::tanh (1.6 * s) * velocity;
        mix.add (start + i, v, v);
    }
}

void snare (LoopMix& mix, juce::int64 start, float velocity, double sr, juce::Random& rng)
{
    const int length = (int) (0.32 * sr);
    OnePole lowA, lowB;
    const float hpCoeff = onePoleCoeff (1200.0, sr);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sr;
        const double body = (0.7 * std::sin (twoPi * 186.0 * t) + 0.35 * std::sin (twoPi * 334.0 * t))
                            * std::exp (-t / 0.055);
        const float noise = rng.nextFloat() * 2.0f - 1.0f;
        const float bright = noise - lowB.process (lowA.process (noise, hpCoeff), hpCoeff);
        const double rattle = bright * std::exp (-t / 0.11);
        const double attack = std::min (1.0, t / 0.001);
        const float v = (float) ((body + 0.9 * rattle) * attack) * velocity;
        // A slight spread from the noise, kept centred overall.
        mix.add (start + i, v * 0.98f, v);
    }
}

void hat (LoopMix& mix, juce::int64 start, float velocity, double decaySeconds, float pan, double sr, juce::Random& rng)
{
    // Six decay constants long, where the envelope is e^-6, about 0.25%; a 0.022 s hat lasts 0.132
    // s.
    const int length = (int) (decaySeconds * 6.0 * sr);
    OnePole lowA, lowB;
    const float coeff = onePoleCoeff (7000.0, sr);
    const auto [gl, gr] = panGains (pan);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sr;
        const float noise = rng.nextFloat() * 2.0f - 1.0f;
        const float high = noise - lowB.process (lowA.process (noise, coeff), coeff);
        const float v = high * (float) std::exp (-t / decaySeconds) * velocity;
        mix.add (start + i, v * gl, v * gr);
    }
}

struct BassNote
{
    int bar, step, lengthSteps, midiNote;
};

void bassNote (LoopMix& mix, juce::int64 start, juce::int64 lengthSamples, int midiNote, double sr)
{
    const double freq = midiToHz (midiNote);
    // A ±0.35% detune makes the two saws beat; on the 41.2 Hz E that is about 0.29 Hz.
    const double detune[2] = { 0.9965, 1.0035 };
    double phases[2] = { 0.0, 0.37 };
    double subPhase = 0.0;
    OnePole lp[2][2];
    const double release = 0.03;
    // Renders five release constants, 0.15 s, past the held length, by which point the envelope is
    // down to about e^-5.
    const auto total = lengthSamples + (juce::int64) (release * sr * 5.0);

    for (juce::int64 i = 0; i < total; ++i)
    {
        const double t = (double) i / sr;
        const double held = (double) lengthSamples / sr;
        double env = std::min (1.0, t / 0.004);
        if (t > held)
            env *= std::exp (-(t - held) / release);

        // The filter opens on each note and settles, giving the line its growl.
        const double cutoff = 180.0 + 900.0 * std::exp (-t / 0.09);
        const float coeff = onePoleCoeff (cutoff, sr);

        float out[2];
        for (int v = 0; v < 2; ++v)
        {
            const double dt = freq * detune[v] / sr;
            double saw = 2.0 * phases[v] - 1.0 - polyBlep (phases[v], dt);
            phases[v] += dt;
            if (phases[v] >= 1.0)
                phases[v] -= 1.0;
            out[v] = lp[v][1].process (lp[v][0].process ((float) saw, coeff), coeff);
        }

        subPhase += twoPi * freq / sr;
        const double sub = std::sin (subPhase);
        const float l = (float) ((0.55 * out[0] + 0.25 * out[1] + 0.8 * sub) * env);
        const float r = (float) ((0.25 * out[0] + 0.55 * out[1] + 0.8 * sub) * env);
        mix.add (start + i, l, r);
    }
}
} // namespace

juce::AudioBuffer<float> synthesiseLoop (double sampleRate)
{
    const auto total = (int) std::llround (lengthSeconds * sampleRate);
    juce::AudioBuffer<float> drums (2, total), bass (2, total);
    drums.clear();
    bass.clear();
    LoopMix drumMix { drums }, bassMix { bass };

    const double stepSeconds = 60.0 / tempoBpm / 4.0; // sixteenth notes
    const auto stepStart = [&] (int bar, int step)
    {
        // One step is 60 / 180 / 4 s, 4000 samples at 48 kHz, so bar 1 step 10 starts at 26 × 4000
        // = 104000; steps past 15 roll into the next bar, which the bass note ends rely on.
        return (juce::int64) std::llround ((bar * 16 + step) * stepSeconds * sampleRate);
    };

    juce::Random rng (0x4b767831); // fixed seed: the clip is the same on every machine

    for (int bar = 0; bar < numBars; ++bar)
    {
        // Odd bars (1, 3, 5) are variations; bar 5 is also lastBar, so it drops the pickup kick
        // but keeps the ghost snares and adds the fill.
        const bool variation = (bar % 2) == 1;
        const bool lastBar = bar == numBars - 1;

        // Two-step kick, with a pickup in the answering bars.
        kick (drumMix, stepStart (bar, 0), 1.0f, sampleRate, rng);
        kick (drumMix, stepStart (bar, 10), 0.9f, sampleRate, rng);
        if (variation && ! lastBar)
            kick (drumMix, stepStart (bar, 11), 0.6f, sampleRate, rng);

        snare (drumMix, stepStart (bar, 4), 0.85f, sampleRate, rng);
        snare (drumMix, stepStart (bar, 12), 0.85f, sampleRate, rng);
        if (variation)
        {
            snare (drumMix, stepStart (bar, 7), 0.22f, sampleRate, rng);
            snare (drumMix, stepStart (bar, 9), 0.18f, sampleRate, rng);
        }
        if (lastBar)
            for (int step : { 13, 14, 15 })
                snare (drumMix, stepStart (bar, step), 0.35f + 0.12f * (float) (step - 13), sampleRate, rng);

        for (int step = 0; step < 16; ++step)
        {
            // Even steps get closed hats, with steps 2, 6, 10 and 14 louder and right of centre
            // and 0, 4, 8 and 12 softer and left; odd steps sound only in variation bars.
            const bool offbeat = (step % 4) == 2;
            if (step % 2 == 0)
                hat (drumMix, stepStart (bar, step), offbeat ? 0.5f : 0.32f, 0.022, offbeat ? 0.35f : -0.25f,
                     sampleRate, rng);
            else if (variation)
                hat (drumMix, stepStart (bar, step), 0.14f, 0.012, 0.1f, sampleRate, rng);
        }
        if (! variation)
            hat (drumMix, stepStart (bar, 14), 0.3f, 0.12, 0.45f, sampleRate, rng); // open hat
    }

    // E minor line: root pedal with movement to G, A, D and B.
    const BassNote notes[] = {
        { 0, 0, 6, 28 }, { 0, 6, 4, 31 },  { 0, 10, 6, 33 },
        { 1, 0, 8, 28 }, { 1, 8, 4, 26 },  { 1, 12, 4, 31 },
        { 2, 0, 6, 28 }, { 2, 6, 4, 31 },  { 2, 10, 6, 33 },
        { 3, 0, 8, 28 }, { 3, 8, 8, 24 },
        { 4, 0, 6, 28 }, { 4, 6, 4, 31 },  { 4, 10, 6, 33 },
        { 5, 0, 6, 28 }, { 5, 6, 4, 31 },  { 5, 10, 3, 35 }, { 5, 13, 3, 33 },
    };
    for (const auto& n : notes)
    {
        const auto start = stepStart (n.bar, n.step);
        // Each note stops 20 ms early so consecutive notes separate: { 0, 6, 4, 31 } starts at
        // 24000 and holds 16000 - 960 = 15040 samples at 48 kHz. The last note ends at step 16 of
        // bar 5, sample 384000, so its release wraps to the start.
        const auto length = stepStart (n.bar, n.step + n.lengthSteps) - start - (juce::int64) (0.02 * sampleRate);
        bassNote (bassMix, start, length, n.midiNote, sampleRate);
    }

    juce::AudioBuffer<float> mix (2, total);
    mix.clear();
    for (int ch = 0; ch < 2; ++ch)
    {
        mix.addFrom (ch, 0, drums, ch, 0, total, 0.8f);
        mix.addFrom (ch, 0, bass, ch, 0, total, 0.9f);
    }

    // getMagnitude finds the largest absolute sample over both channels; the gain maps it to
    // 10^(-1/20) ≈ 0.891, and a silent mix is left unscaled.
    const float peak = mix.getMagnitude (0, total);
    if (peak > 0.0f)
        mix.applyGain (juce::Decibels::decibelsToGain (peakDbfs) / peak);
    return mix;
}
} // namespace korvex::demo

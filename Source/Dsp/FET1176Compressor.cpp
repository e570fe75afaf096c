/*
 * Implements one channel of the compressor: prepare() hands the sample rate to every stage and
 * sizes the gain and power ramps, the setters change state only when a value really differs, and
 * processSample() carries a sample through gain, detection, reduction, colour and clipping.
 * Ballistics times always pass through updateTimes(), so they follow both the set times and the
 * current ratio choice.
 */
#include "Dsp/FET1176Compressor.h"

namespace korvex
{
FET1176Compressor::FET1176Compressor()
{
    // Gives the ballistics coefficients before any prepare(), at the default 44.1 kHz; they start
    // at 0 otherwise.
    updateTimes();
}

void FET1176Compressor::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    highPass.prepare (sampleRate);
    ballistics.prepare (sampleRate);
    colour.prepare (sampleRate);
    clipper.prepare (sampleRate);
    const int gainRamp = Ramp::samplesFor (gainRampSeconds, sampleRate);
    // Per-sample dB limit for the gain ramps: at 48 kHz, 1000 / 48000 is about 0.021 dB per
    // sample.
    const auto steepest = static_cast<float> (gainRampDecibelsPerSecond / sampleRate);
    inputGain.setLength (gainRamp, steepest);
    outputGain.setLength (gainRamp, steepest);
    wet.setLength (Ramp::samplesFor (powerFadeSeconds, sampleRate));
    updateTimes();
}

void FET1176Compressor::reset() noexcept
{
    highPass.reset();
    ballistics.reset();
    colour.reset();
    clipper.reset();
}

void FET1176Compressor::setTimes (float newAttackMs, float newReleaseMs) noexcept
{
    bool changed = false;
    if (! approximatelyEqual (attackMs, newAttackMs))
    {
        attackMs = newAttackMs;
        changed = true;
    }
    if (! approximatelyEqual (releaseMs, newReleaseMs))
    {
        releaseMs = newReleaseMs;
        changed = true;
    }
    if (changed)
        updateTimes();
}

void FET1176Compressor::setRatioIndex (int index) noexcept
{
    // Compares the clamped index, so an out-of-range index that clamps to the current choice
    // changes nothing.
    if (params::ratios::clampIndex (index) == gainComputer.getRatioIndex())
        return;
    gainComputer.setRatioIndex (index);
    colour.setAllButtonsIn (gainComputer.isAllButtonsIn());
    updateTimes(); // entering or leaving All Buttons In rescales both times
}

void FET1176Compressor::setClipper (Clipper::Mode mode, float driveGain) noexcept
{
    clipper.setMode (mode);
    clipper.setDrive (driveGain);
}

void FET1176Compressor::setPower (bool on) noexcept
{
    if (on && isBypassed())
    {
        // Nothing of the chain has been heard since it faded out: start it from rest, so the
        // ballistics build up from no reduction while the fade brings the chain in.
        reset();
        inputGain.jump();
        outputGain.jump();
        clipper.jumpToSettings();
    }
    wet.setTarget (on ? 1.0f : 0.0f);
}

void FET1176Compressor::jumpToSettings() noexcept
{
    inputGain.jump();
    outputGain.jump();
    clipper.jumpToSettings();
    wet.jump();
}

void FET1176Compressor::updateTimes() noexcept
{
    const bool scaled = gainComputer.isAllButtonsIn();
    // The scales apply only with All Buttons In; the stored attackMs and releaseMs stay unscaled.
    ballistics.setTimes (attackMs * (scaled ? params::ratios::allButtonsInAttackScale : 1.0f),
                         releaseMs * (scaled ? params::ratios::allButtonsInReleaseScale : 1.0f));
}

float FET1176Compressor::processSample (float x, float detectorSample, bool externalDetector) noexcept
{
    x *= inputGain.next();
    // Zeroing here keeps NaN and infinity out of the colour filter and clipper state.
    if (! std::isfinite (x))
        x = 0.0f;

    float d = externalDetector ? detectorSample : x;
    if (! std::isfinite (d))
        d = 0.0f;

    const float level = Detector::levelAboveThresholdDb (highPass.process (d));
    // Example: 6 dB above threshold at 4:1 gives slope 0.75, a 4.5 dB target, and once settled a
    // gain of about 0.596.
    const float gainReductionDb = ballistics.process (gainComputer.targetDb (level));

    x *= gainForReduction (gainReductionDb);
    x = colour.process (x, gainReductionDb);
    x *= outputGain.next();
    return clipper.process (x);
}
} // namespace korvex

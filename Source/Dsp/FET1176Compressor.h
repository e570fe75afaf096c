#pragma once

#include "Dsp/Clipper.h"
#include "Dsp/FetColour.h"
#include "Dsp/GainComputer.h"
#include "Dsp/Ramps.h"
#include "Dsp/SideChainHighPass.h"

namespace korvex
{
// One audio channel of the compressor, as a chain of stages:
//
//   input gain -> gain stage -> FET colouration + DC blocker -> output gain -> clipper / ceiling
//                     ^
//   detector (input-gained signal or side chain) -> side-chain high-pass -> level above the
//   threshold -> gain computer (ratio) -> ballistics (attack / release) -> gain reduction
//
// processSample() runs the chain one sample at a time; CompressorChain runs the same stages
// fused over blocks, reading and handing back their state, whenever no setting is moving.
//
// Changes during play are smoothed: the input and output gains ramp over 20 ms, evenly in dB (at
// most 1 dB per ms), the clipper's drive and mode as the Clipper says, and power crossfades
// between the chain and the dry input over 10 ms. A change that comes with a state restore or
// before the first block after a preparation applies at once (jumpToSettings).
class FET1176Compressor
{
public:
    static constexpr double gainRampSeconds = 0.02;
    // Larger gain changes than 20 dB move at this rate: faster, the detector's attack would
    // trail the rising level and the output would overshoot.
    static constexpr double gainRampDecibelsPerSecond = 1000.0;
    static constexpr double powerFadeSeconds = 0.01;

    FET1176Compressor();

    // Clears the running state for a new sample rate and recomputes every coefficient; the
    // settings stay. Runs on the preparing thread, never on the audio thread.
    void prepare (double sampleRate);

    // Clears the running state (ballistics, side-chain filter, DC blocker, clipper); keeps
    // the settings and coefficients.
    void reset() noexcept;

    // Settings; each recomputes what depends on it only when it changes.
    void setTimes (float attackMs, float releaseMs) noexcept;
    void setRatioIndex (int index) noexcept;
    void setSideChainCutoff (float hz) noexcept { highPass.setCutoff (hz); }
    void setInputGain (float gain) noexcept { inputGain.setTarget (gain); }
    void setOutputGain (float gain) noexcept { outputGain.setTarget (gain); }
    void setClipper (Clipper::Mode mode, float driveGain) noexcept;

    // Power on fades the chain in, power off fades it out to the dry input. Switching on from
    // full bypass starts the chain afresh (reset), with every setting at its target.
    void setPower (bool on) noexcept;

    // Ends every ramp and crossfade at its target.
    void jumpToSettings() noexcept;

    // No ramp or crossfade is moving: the fused block loop may run (or the bypass, when off).
    bool isSteady() const noexcept
    {
        return ! inputGain.isMoving() && ! outputGain.isMoving() && ! clipper.isChanging() && ! wet.isMoving();
    }

    // Power is off and its fade-out is over: samples pass untouched.
    bool isBypassed() const noexcept { return wet.getCurrent() == 0.0f && ! wet.isMoving(); }

    // One sample through the whole chain. detectorSample is used instead of the input-gained
    // signal when externalDetector is set (the input gain does not apply to it). A main sample
    // that is not finite after the input gain is processed as 0, a detector sample as silence.
    float processSample (float x, float detectorSample, bool externalDetector) noexcept;

    // processSample() with the power crossfade: the input itself once bypassed.
    float processSampleWithPower (float x, float detectorSample, bool externalDetector) noexcept
    {
        const float mix = wet.next();
        if (mix == 0.0f && ! wet.isMoving())
            return x;
        const float y = processSample (x, detectorSample, externalDetector);
        return mix == 1.0f ? y : x + mix * (y - x);
    }

    double getSampleRate() const noexcept { return sampleRate; }
    float getAttackMs() const noexcept { return attackMs; }
    float getReleaseMs() const noexcept { return releaseMs; }
    float getInputGain() const noexcept { return inputGain.getCurrent(); }
    float getOutputGain() const noexcept { return outputGain.getCurrent(); }

    // The stages, for the fused block loop and for inspection.
    SideChainHighPass highPass;
    GainComputer gainComputer;
    Ballistics ballistics;
    FetColour colour;
    Clipper clipper;

private:
    void updateTimes() noexcept;

    double sampleRate = 44100.0;
    float attackMs = 0.3f;
    float releaseMs = 300.0f;
    Ramp inputGain { 1.0f, Ramp::Shape::evenInDecibels };
    Ramp outputGain { 1.0f, Ramp::Shape::evenInDecibels };
    Ramp wet { 1.0f }; // 1: the chain's output, 0: the dry input
};

// 10^(-gr / 20), or silence at 100 dB of reduction and more.
inline float gainForReduction (float gainReductionDb) noexcept
{
    return gainReductionDb < 100.0f ? std::pow (10.0f, -0.05f * gainReductionDb) : 0.0f;
}
} // namespace korvex

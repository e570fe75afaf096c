#pragma once

#include "Clipper.h"
#include "FetColour.h"
#include "GainComputer.h"
#include "SideChainHighPass.h"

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
// fused over blocks, reading and handing back their state.
class FET1176Compressor
{
public:
    // Times scaled in All Buttons In: the attack runs 2.5 and the release 2 times faster.
    static constexpr float allButtonsInAttackScale = 0.4f;
    static constexpr float allButtonsInReleaseScale = 0.5f;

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
    void setInputGain (float gain) noexcept { inputGain = gain; }
    void setOutputGain (float gain) noexcept { outputGain = gain; }
    void setClipper (Clipper::Mode mode, float driveGain) noexcept;

    // One sample through the whole chain. detectorSample is used instead of the input-gained
    // signal when externalDetector is set (the input gain does not apply to it). A main sample
    // that is not finite after the input gain is processed as 0, a detector sample as silence.
    float processSample (float x, float detectorSample, bool externalDetector) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    float getAttackMs() const noexcept { return attackMs; }
    float getReleaseMs() const noexcept { return releaseMs; }
    float getInputGain() const noexcept { return inputGain; }
    float getOutputGain() const noexcept { return outputGain; }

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
    float inputGain = 1.0f;
    float outputGain = 1.0f;
};

// 10^(-gr / 20), or silence at 100 dB of reduction and more.
inline float gainForReduction (float gainReductionDb) noexcept
{
    return gainReductionDb < 100.0f ? std::pow (10.0f, -0.05f * gainReductionDb) : 0.0f;
}
} // namespace korvex

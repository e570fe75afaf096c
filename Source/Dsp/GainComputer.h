#pragma once

#include "Dsp/DspMath.h"
#include "Processor/ParameterTable.h"

namespace korvex
{
// The detector's level against the fixed threshold: 0 dB at -12 dBFS, positive above it.
struct Detector
{
    static constexpr float thresholdOffsetDb = 12.0f;

    static float levelAboveThresholdDb (float detectorSample) noexcept
    {
        return std::max (20.0f * std::log10 (std::abs (detectorSample) + levelOffset), levelFloorDb) + thresholdOffsetDb;
    }
};

// Target gain reduction from the level above the threshold, for one of the ratio choices.
// "All Buttons In" (the last choice) compresses at 20:1 and bends its curve upward.
class GainComputer
{
public:
    // All Buttons In: T * (1 + curveDepth * tanh(curveRate * T)).
    static constexpr float allButtonsInCurveDepth = 0.35f;
    static constexpr float allButtonsInCurveRate = 0.08f;

    void setRatioIndex (int index) noexcept
    {
        ratioIndex = params::ratios::clampIndex (index);
        ratio = params::ratios::values[(size_t) ratioIndex];
        slope = 1.0f - 1.0f / ratio;
    }

    int getRatioIndex() const noexcept { return ratioIndex; }
    float getRatio() const noexcept { return ratio; }
    bool isAllButtonsIn() const noexcept { return params::ratios::isAllButtonsIn (ratioIndex); }

    // dB of reduction per dB above the threshold: 1 - 1 / ratio.
    float getSlope() const noexcept { return slope; }

    float targetDb (float levelAboveThresholdDb) const noexcept
    {
        if (! (levelAboveThresholdDb > 0.0f))
            return 0.0f;
        float target = levelAboveThresholdDb * slope;
        if (isAllButtonsIn())
            target = target * (1.0f + allButtonsInCurveDepth * std::tanh (allButtonsInCurveRate * target));
        return target;
    }

private:
    int ratioIndex = params::ratios::defaultIndex;
    float ratio = params::ratios::values[(size_t) params::ratios::defaultIndex];
    float slope = 1.0f - 1.0f / ratio;
};

// Attack and release of the gain reduction in dB: a one-pole towards the target, with the
// attack coefficient while the target is above the current reduction.
class Ballistics
{
public:
    static constexpr float shortestAttackSeconds = 0.000001f;
    static constexpr float shortestReleaseSeconds = 0.005f;

    struct State
    {
        float gainReductionDb = 0.0f;
    };

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        reset();
        updateCoefficients();
    }

    void reset() noexcept { state = {}; }

    // Times in ms as the ballistics run them (after any scaling of the ratio choice).
    void setTimes (float newAttackMs, float newReleaseMs) noexcept
    {
        attackMs = newAttackMs;
        releaseMs = newReleaseMs;
        updateCoefficients();
    }

    float process (float targetDb) noexcept
    {
        const float coeff = targetDb > state.gainReductionDb ? attackCoeff : releaseCoeff;
        state.gainReductionDb = targetDb + (state.gainReductionDb - targetDb) * coeff;
        return state.gainReductionDb;
    }

    float getGainReductionDb() const noexcept { return state.gainReductionDb; }
    float getAttackCoeff() const noexcept { return attackCoeff; }
    float getReleaseCoeff() const noexcept { return releaseCoeff; }

    // For a loop that runs the recursion itself and hands the result back.
    const State& getState() const noexcept { return state; }
    void setState (const State& s) noexcept { state = s; }

private:
    void updateCoefficients() noexcept
    {
        const float attackSeconds = attackMs > 0.001f ? attackMs * 0.001f : shortestAttackSeconds;
        const float releaseSeconds = releaseMs > 5.0f ? releaseMs * 0.001f : shortestReleaseSeconds;
        const auto rate = static_cast<float> (sampleRate);
        attackCoeff = std::exp (-1.0f / (attackSeconds * rate));
        releaseCoeff = std::exp (-1.0f / (releaseSeconds * rate));
    }

    double sampleRate = 44100.0;
    float attackMs = 0.3f, releaseMs = 300.0f;
    float attackCoeff = 0.0f, releaseCoeff = 0.0f;
    State state;
};
} // namespace korvex

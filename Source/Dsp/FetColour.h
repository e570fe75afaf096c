#pragma once

#include "Dsp/DspMath.h"

namespace korvex
{
// The FET's even and odd harmonics, deeper with more gain reduction, followed by a 20 Hz
// one-pole DC blocker that removes the offset the even harmonic adds.
class FetColour
{
public:
    static constexpr float basePercent = 12.0f;             // depth with no gain reduction
    static constexpr float percentPerDb = 0.6f;             // depth added per dB of reduction
    static constexpr float percentPerDbAllButtonsIn = 1.4f;
    static constexpr float evenAmount = 0.15f;              // x^2 term at full depth
    static constexpr float oddAmount = 0.08f;               // x^3 term at full depth
    static constexpr float inputLimit = 2.5f;               // the polynomial sees x clamped to this
    static constexpr float minimumDepth = 0.0001f;          // below this the stage is skipped
    // Bounds the blocker's input so its state cannot overflow, whatever enormous values arrive:
    // only samples above +680 dBFS are touched.
    static constexpr float blockerInputLimit = 1.0e34f;
    static constexpr float blockerRadiansPerSecond = 125.66371f; // 2 pi 20 Hz
    static constexpr float unpreparedBlockerCoeff = 0.995f;

    struct State
    {
        float previousIn = 0.0f;
        float previousOut = 0.0f;
    };

    static float blockerCoeff (double sampleRate) noexcept
    {
        return std::exp (-blockerRadiansPerSecond / static_cast<float> (sampleRate));
    }

    // Depth 0 to 1 for a gain reduction.
    static float depth (float gainReductionDb, bool allButtonsIn) noexcept
    {
        const float percent = basePercent + gainReductionDb * (allButtonsIn ? percentPerDbAllButtonsIn : percentPerDb);
        return std::clamp (percent / 100.0f, 0.0f, 1.0f);
    }

    void prepare (double sampleRate) noexcept
    {
        coeff = blockerCoeff (sampleRate);
        reset();
    }

    void reset() noexcept { state = {}; }

    void setAllButtonsIn (bool on) noexcept { allButtonsIn = on; }

    float process (float x, float gainReductionDb) noexcept
    {
        const float amount = depth (gainReductionDb, allButtonsIn);
        if (! (amount > minimumDepth))
            return x;
        const float xc = std::clamp (x, -inputLimit, inputLimit);
        float w = x + evenAmount * amount * xc * xc - oddAmount * amount * xc * xc * xc;
        w = std::clamp (w, -blockerInputLimit, blockerInputLimit);
        const float out = w - state.previousIn + coeff * state.previousOut;
        state.previousIn = w;
        state.previousOut = out;
        return out;
    }

    float getBlockerCoeff() const noexcept { return coeff; }
    bool isAllButtonsIn() const noexcept { return allButtonsIn; }
    const State& getState() const noexcept { return state; }
    void setState (const State& s) noexcept { state = s; }

private:
    float coeff = unpreparedBlockerCoeff;
    bool allButtonsIn = false;
    State state;
};
} // namespace korvex

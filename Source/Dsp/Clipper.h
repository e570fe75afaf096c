#pragma once

#include "DspMath.h"

namespace korvex
{
// The clipper after the output gain: a soft saturator (tanh) or a hard ceiling at -0.5 dBFS,
// with its own drive that is taken back out afterwards, so small signals leave at their own
// level. Its activity (how much it lowers the signal) feeds the THD displays.
class Clipper
{
public:
    enum class Mode
    {
        off,
        soft,
        ceiling
    };

    static constexpr float ceilingLevel = 0.944060862f; // 10^(-0.5 / 20)
    static constexpr float activityScale = 2.5f;       // activity 1 = lowered by 0.4 of full scale
    // The activity decays by this factor per sample at 48 kHz, the same time at every rate.
    static constexpr float activityDecayAt48k = 0.995f;

    struct State
    {
        float lastOut = 0.0f;  // previous output before the drive is taken out
        float activity = 0.0f; // 0 to 1
    };

    static float activityDecay (double sampleRate) noexcept
    {
        return static_cast<float> (std::pow (static_cast<double> (activityDecayAt48k), 48000.0 / sampleRate));
    }

    void prepare (double sampleRate) noexcept
    {
        decay = activityDecay (sampleRate);
        reset();
    }

    void reset() noexcept { state = {}; }

    void setMode (Mode newMode) noexcept { mode = newMode; }
    void setDrive (float gain) noexcept { drive = gain; }

    float process (float p) noexcept
    {
        if (mode == Mode::off)
            return p;
        const float o = mode == Mode::ceiling ? ceilingOf (p * drive) : std::tanh (p * drive);
        state.lastOut = o;
        const float x = o / drive;
        const float a = std::clamp ((std::abs (p) - std::abs (x)) * activityScale, 0.0f, 1.0f);
        state.activity = a > state.activity ? a : state.activity * decay;
        return x;
    }

    Mode getMode() const noexcept { return mode; }
    float getDrive() const noexcept { return drive; }
    float getActivityDecay() const noexcept { return decay; }
    float getActivity() const noexcept { return state.activity; }
    const State& getState() const noexcept { return state; }
    void setState (const State& s) noexcept { state = s; }

    // The ceiling of one driven sample. The two-sample peak exceeds the ceiling only when the
    // previous output came from the soft mode, that is right after a mode change.
    float ceilingOf (float v) const noexcept
    {
        const float h = std::clamp (v, -ceilingLevel, ceilingLevel);
        const float peak = std::max (std::abs (h), std::abs ((state.lastOut + h) / 2.0f));
        return peak > ceilingLevel ? h * ceilingLevel / peak : h;
    }

private:
    Mode mode = Mode::off;
    float drive = 1.0f;
    float decay = activityDecayAt48k;
    State state;
};
} // namespace korvex

#pragma once

#include "Dsp/DspMath.h"
#include "Dsp/Ramps.h"

namespace korvex
{
// The clipper after the output gain: a soft saturator (tanh) or a hard ceiling at -0.5 dBFS,
// with its own drive that is taken back out afterwards, so small signals leave at their own
// level. Its activity (how much it lowers the signal) feeds the THD displays. A new drive
// ramps over 20 ms (evenly in dB); a new mode (off, soft, ceiling) crossfades from the old one over 10 ms.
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
    static constexpr double driveRampSeconds = 0.02;
    static constexpr double driveRampDecibelsPerSecond = 1000.0; // for changes above 20 dB
    static constexpr double modeFadeSeconds = 0.01;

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
        drive.setLength (Ramp::samplesFor (driveRampSeconds, sampleRate), static_cast<float> (driveRampDecibelsPerSecond / sampleRate));
        fade.setLength (Ramp::samplesFor (modeFadeSeconds, sampleRate));
        reset();
    }

    void reset() noexcept { state = {}; }

    void setMode (Mode newMode) noexcept
    {
        if (newMode == mode)
            return;
        previousMode = mode;
        mode = newMode;
        fade.jumpTo (0.0f);
        fade.setTarget (1.0f);
    }

    void setDrive (float gain) noexcept { drive.setTarget (gain); }

    // Ends the drive ramp and the mode crossfade at once.
    void jumpToSettings() noexcept
    {
        drive.jump();
        fade.jump();
    }

    bool isChanging() const noexcept { return drive.isMoving() || fade.isMoving(); }

    float process (float p) noexcept
    {
        const float d = drive.next();
        if (! fade.isMoving())
        {
            if (mode == Mode::off)
                return p;
            const float o = shape (mode, p * d);
            state.lastOut = o;
            const float x = o / d;
            updateActivity (p, x);
            return x;
        }

        const float t = fade.next();
        float oldOut = 0.0f, newOut = 0.0f, xOld = p, xNew = p;
        if (previousMode != Mode::off)
            xOld = (oldOut = shape (previousMode, p * d)) / d;
        if (mode != Mode::off)
            xNew = (newOut = shape (mode, p * d)) / d;
        state.lastOut = mode != Mode::off ? newOut : oldOut;
        const float x = xOld + t * (xNew - xOld);
        updateActivity (p, x);
        return x;
    }

    Mode getMode() const noexcept { return mode; }
    float getDrive() const noexcept { return drive.getCurrent(); }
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
    float shape (Mode m, float v) const noexcept { return m == Mode::ceiling ? ceilingOf (v) : std::tanh (v); }

    void updateActivity (float p, float x) noexcept
    {
        const float a = std::clamp ((std::abs (p) - std::abs (x)) * activityScale, 0.0f, 1.0f);
        state.activity = a > state.activity ? a : state.activity * decay;
    }

    Mode mode = Mode::off;
    Mode previousMode = Mode::off;
    Ramp drive { 1.0f, Ramp::Shape::evenInDecibels };
    Ramp fade { 1.0f };
    float decay = activityDecayAt48k;
    State state;
};
} // namespace korvex

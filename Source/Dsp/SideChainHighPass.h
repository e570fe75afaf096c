#pragma once

#include <juce_dsp/juce_dsp.h>

namespace korvex
{
// The detector's second-order Butterworth high-pass (bilinear transform with prewarping), run
// by the framework's IIR filter through its public interface. A cutoff at the bottom of the
// knob's range leaves the detector unfiltered.
class SideChainHighPass
{
public:
    static constexpr float bypassUpToHz = 20.01f;
    static constexpr float lowestCornerHz = 20.0f;
    static constexpr double highestCornerPerSampleRate = 0.45;

    // Designs for the rate and clears the filter's memory. Grows the framework filter to
    // second order (an allocation), so it runs on the preparing thread only.
    void prepare (double sampleRate);

    // Clears the filter's memory; keeps the design.
    void reset() noexcept { filter.reset(); }

    // Takes a new cutoff; the design follows at the next designIfNeeded().
    void setCutoff (float hz) noexcept;

    // Redesigns after a cutoff change, into the filter's existing coefficient set: the filter's
    // memory stays as it was and nothing is allocated once prepared.
    void designIfNeeded() noexcept
    {
        if (designPending)
            design();
    }

    // One detector sample. A result that is not finite (an enormous input overflowed the
    // filter) reads as silence and starts the filter afresh.
    float process (float sample) noexcept
    {
        if (bypassed)
            return sample;
        const float y = filter.processSample (sample);
        if (std::isfinite (y))
            return y;
        filter.reset();
        return 0.0f;
    }

    bool isBypassed() const noexcept { return bypassed; }
    bool isDesignPending() const noexcept { return designPending; }
    float getCutoff() const noexcept { return cutoffHz; }

    // b0, b1, b2, a1, a2 (a0 normalised to 1) of the current design.
    const float* getCoefficients() const noexcept { return filter.coefficients->getRawCoefficients(); }

private:
    void design() noexcept;

    juce::dsp::IIR::Filter<float> filter;
    double sampleRate = 44100.0;
    float cutoffHz = lowestCornerHz;
    bool designPending = true;
    bool bypassed = true;
};
} // namespace korvex

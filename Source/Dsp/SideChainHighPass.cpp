#include "Dsp/SideChainHighPass.h"

#include "Dsp/DspMath.h"

namespace korvex
{
void SideChainHighPass::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    design();
    // The first design replaces the framework's first-order default; reset() sizes the memory
    // for second order here rather than at the first processed sample, and clears it.
    filter.reset();
}

void SideChainHighPass::setCutoff (float hz) noexcept
{
    if (! approximatelyEqual (cutoffHz, hz))
    {
        cutoffHz = hz;
        designPending = true;
    }
}

void SideChainHighPass::design() noexcept
{
    bypassed = cutoffHz <= bypassUpToHz;

    const auto rate = static_cast<float> (sampleRate);
    const auto highest = static_cast<float> (highestCornerPerSampleRate * sampleRate);
    const float fc = cutoffHz < lowestCornerHz ? lowestCornerHz : std::min (cutoffHz, highest);

    const float k = std::tan (juce::MathConstants<float>::pi * fc / rate);
    const float root2 = juce::MathConstants<float>::sqrt2;
    const float n = 1.0f / (1.0f + root2 * k + k * k);
    const float b0 = n, b1 = -2.0f * n, b2 = n;
    const float a1 = 2.0f * n * (k * k - 1.0f);
    const float a2 = n * (1.0f - root2 * k + k * k);

    auto& set = filter.coefficients;
    if (set == nullptr || set->coefficients.size() != 5)
    {
        // Only prepare() gets here: the filter still holds its first-order default.
        set = new juce::dsp::IIR::Coefficients<float> (b0, b1, b2, 1.0f, a1, a2);
    }
    else
    {
        auto* c = set->getRawCoefficients();
        c[0] = b0;
        c[1] = b1;
        c[2] = b2;
        c[3] = a1;
        c[4] = a2;
    }
    designPending = false;
}
} // namespace korvex

#include "Dsp/FET1176Compressor.h"

#include <cmath>
#include <limits>

namespace korvex
{
bool approximatelyEqual (float a, float b) noexcept
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;

    const auto diff = std::abs (a - b);
    return diff <= std::numeric_limits<float>::min()
        || diff <= std::max (std::abs (a), std::abs (b)) * std::numeric_limits<float>::epsilon();
}

float dcBlockerCoeff (double sampleRate) noexcept
{
    return std::exp (-125.66371f / static_cast<float> (sampleRate));
}

namespace
{
// The block loop runs the side-chain biquad inline, on the framework filter's own delay
// elements, so that the filter stays the one source of its state. The filter keeps them
// private; an explicit instantiation may name private members, which is the standard way to
// reach them without changing the framework.
using SideChainFilter = juce::dsp::IIR::Filter<float>;

struct FilterStateMember
{
    using Type = float* SideChainFilter::*;
    friend Type memberPointer (FilterStateMember);
};

struct FilterOrderMember
{
    using Type = size_t SideChainFilter::*;
    friend Type memberPointer (FilterOrderMember);
};

#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wnon-template-friend"
#endif
template <typename Tag, typename Tag::Type member>
struct MemberAccess
{
    friend typename Tag::Type memberPointer (Tag) { return member; }
};
#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC diagnostic pop
#endif

template struct MemberAccess<FilterStateMember, &SideChainFilter::state>;
template struct MemberAccess<FilterOrderMember, &SideChainFilter::order>;
} // namespace

float* FET1176Compressor::scFilterState() noexcept
{
    if (scFilter.*memberPointer (FilterOrderMember {}) != 2)
        return nullptr;
    return scFilter.*memberPointer (FilterStateMember {});
}

const float* FET1176Compressor::scFilterState() const noexcept
{
    return const_cast<FET1176Compressor*> (this)->scFilterState();
}

void FET1176Compressor::updateTimeCoeffs() noexcept
{
    const bool allButtonsIn = ratioIndex == allButtonsInIndex;
    const float attackScale = allButtonsIn ? 0.4f : 1.0f;
    const float releaseScale = allButtonsIn ? 0.5f : 1.0f;

    const float a = attackMs * attackScale;
    const float attackSeconds = a > 0.001f ? a * 0.001f : 0.000001f;
    const float r = releaseMs * releaseScale;
    const float releaseSeconds = r > 5.0f ? r * 0.001f : 0.005f;

    const auto rate = static_cast<float> (sampleRate);
    attackCoeff = std::exp (-1.0f / (attackSeconds * rate));
    releaseCoeff = std::exp (-1.0f / (releaseSeconds * rate));
}

void FET1176Compressor::updateScCoeffs() noexcept
{
    scFilterBypassed = scCutoffHz <= 20.01f;

    const auto rate = static_cast<float> (sampleRate);
    const auto nyquistLimit = static_cast<float> (0.45 * sampleRate);
    const float fc = scCutoffHz < 20.0f ? 20.0f : std::min (scCutoffHz, nyquistLimit);

    const float k = std::tan (juce::MathConstants<float>::pi * fc / rate);
    const float root2 = juce::MathConstants<float>::sqrt2;
    const float n = 1.0f / (1.0f + root2 * k + k * k);

    const float b0 = n;
    const float b1 = -2.0f * n;
    const float b2 = n;
    const float a1 = 2.0f * n * (k * k - 1.0f);
    const float a2 = n * (1.0f - root2 * k + k * k);

    auto& coeffs = scFilter.coefficients;
    if (coeffs == nullptr || coeffs->coefficients.size() != 5)
    {
        // First design after construction: the filter grows from its first-order default.
        // prepare() does this, so the audio thread only ever takes the branch below.
        coeffs = new juce::dsp::IIR::Coefficients<float> (b0, b1, b2, 1.0f, a1, a2);
    }
    else
    {
        auto* raw = coeffs->coefficients.getRawDataPointer();
        raw[0] = b0;
        raw[1] = b1;
        raw[2] = b2;
        raw[3] = a1;
        raw[4] = a2;
    }

    scCoeffsDirty = false;
}

void FET1176Compressor::prepare (double newSampleRate, float newDcCoeff)
{
    sampleRate = newSampleRate;
    gainReductionDb = 0.0f;
    dcCoeff = newDcCoeff;
    dcPrevIn = 0.0f;
    dcPrevOut = 0.0f;
    clipMeter = 0.0f;
    lastClipOut = 0.0f;

    scCoeffsDirty = true;
    updateScCoeffs();
    // Sizes the filter's state for second order here, off the audio thread, and clears it.
    scFilter.reset();

    if (ratioIndex >= 0 && ratioIndex <= 5)
        ratioValue = ratioTable[ratioIndex];

    updateTimeCoeffs();
}
} // namespace korvex

#pragma once

#include <juce_dsp/juce_dsp.h>

namespace korvex
{
// One audio channel of the compressor: its settings as the audio path uses them, the
// gain-reduction ballistics, the side-chain high-pass, the colouration stage and the clipper.
// Plain data; the block loop (CompressorChain) works on the fields.
struct FET1176Compressor
{
    static constexpr float ratioTable[6] = { 2.0f, 4.0f, 8.0f, 12.0f, 20.0f, 20.0f };
    static constexpr int allButtonsInIndex = 5;

    double sampleRate = 44100.0;
    float colourAmount = 0.0f;
    float dcCoeff = 0.995f;
    float dcPrevIn = 0.0f;
    float dcPrevOut = 0.0f;
    float colourBase = 12.0f;
    int ratioIndex = 1;
    float ratioValue = 4.0f;
    float attackMs = 0.3f;
    float releaseMs = 300.0f;
    float attackCoeff = 0.0f;
    float releaseCoeff = 0.0f;
    float inputGain = 1.0f;
    float outputGain = 1.0f;
    float gainReductionDb = 0.0f;
    float scCutoffHz = 20.0f;
    bool scCoeffsDirty = true;
    bool scFilterBypassed = true;
    juce::dsp::IIR::Filter<float> scFilter;
    float clipDriveGain = 1.0f;
    float clipMeter = 0.0f;
    bool limitOn = false;
    float lastClipOut = 0.0f;
    float limitCeiling = 0.944060862f;
    bool clipEnabled = false;

    // Designs the side-chain high-pass from scCutoffHz and sampleRate and clears scCoeffsDirty.
    // Writes into the filter's existing coefficient set: once the filter is second order
    // (after prepare) this neither allocates nor clears the filter's state.
    void updateScCoeffs() noexcept;

    // Resets the running state for a new sample rate and recomputes every coefficient.
    // Runs on the preparing thread, never on the audio thread.
    void prepare (double newSampleRate, float newDcCoeff);

    // Attack and release coefficients from attackMs, releaseMs and ratioIndex.
    void updateTimeCoeffs() noexcept;

    // The side-chain filter's two transposed-direct-form-II delay elements, which the block loop
    // runs inline; null while the filter is not second order (before the first prepare).
    float* scFilterState() noexcept;
    const float* scFilterState() const noexcept;

    static float ratioForIndex (int index) noexcept
    {
        return ratioTable[index < 0 ? 0 : (index > 5 ? 5 : index)];
    }
};

// Float comparison with tolerances relative to the larger magnitude: equal when the
// difference is at most the smallest normal float or at most max(|a|, |b|) * epsilon.
// Non-finite operands compare exactly.
bool approximatelyEqual (float a, float b) noexcept;

// dcCoeff for a sample rate: a 20 Hz one-pole DC blocker.
float dcBlockerCoeff (double sampleRate) noexcept;
} // namespace korvex

#pragma once

#include "Dsp/FET1176Compressor.h"

namespace korvex
{
// The parameter values of one block, read once from the raw parameter values and derived.
struct BlockSettings
{
    int ratioIndex = 1;
    float inputGain = 1.0f;
    float outputGain = 1.0f;
    float driveGain = 1.0f;
    float attackMs = 0.8f;
    float releaseMs = 50.0f;
    float cutoffHz = 20.0f;
    bool powerOn = true;
    bool clipOn = true;
    bool ceilingMode = true;
    bool externalDetector = false;

    // Raw values in parameter units (dB, ms, Hz, choice index, 0/1), in host order.
    static BlockSettings fromRaw (float input, float output, float attack, float release, float ratio,
                                  float scCutoff, float power, float clipDrive, float clipOn,
                                  float limit, float externalSc, bool sideChainHasChannels) noexcept;

    Clipper::Mode clipperMode() const noexcept;
};

// Block peaks gathered over every main channel, published as the meter feeds.
struct BlockPeaks
{
    float inputDb = -100.0f;
    float outputDb = -100.0f;
    float gainReductionDb = 0.0f;
    float clipActivity = 0.0f;
};

// Brings a channel's settings up to the block's values; recomputes coefficients only on change.
void applySettings (FET1176Compressor& channel, const BlockSettings& settings) noexcept;

// Runs the chain over numChannels channels in place, each with its model; folds the block peaks.
// sideChains holds each channel's side-chain source (every entry set) or is null when there is
// none; it is read only when settings.externalDetector is set. Every model must have been prepared.
void processChannels (FET1176Compressor* const* models, int numChannels, const BlockSettings& settings,
                      float* const* samples, const float* const* sideChains, int numSamples,
                      BlockPeaks& peaks) noexcept;
} // namespace korvex

#pragma once

#include "Dsp/FET1176Compressor.h"
#include "Processor/ParameterTable.h"

namespace korvex
{
// The settings of one block as the chain uses them: gains instead of dB, times limited to
// their ranges, the external detector only when the side chain has channels.
struct BlockSettings
{
    int ratioIndex = params::ratios::defaultIndex;
    float inputGain = 1.0f;
    float outputGain = 1.0f;
    float driveGain = 1.0f;
    float attackMs = params::attack.defaultValue;
    float releaseMs = params::release.defaultValue;
    float cutoffHz = params::scCutoff.defaultValue;
    bool powerOn = true;
    bool clipOn = true;
    bool ceilingMode = true;
    bool externalDetector = false;

    BlockSettings() = default;
    BlockSettings (const params::Values& values, bool sideChainHasChannels) noexcept;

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

#pragma once

#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

namespace korvex::render
{
// What a render did, from the processor's meter feeds (one reading per block).
struct RenderSummary
{
    juce::File input, output, sideChain;
    juce::String preset; // the factory preset started from, if any
    juce::String inputFormat, outputFormat; // "FLAC 24-bit", "WAV 32-bit float"
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 numSamples = 0;

    float peakInputDb = -100.0f;
    float peakOutputDb = -100.0f;
    float maxGainReductionDb = 0.0f;
    double sumGainReductionDb = 0.0; // of the blocks' peaks, for their average
    float maxClipperActivity = 0.0f;
    int numBlocks = 0;
    int clipperActiveBlocks = 0; // blocks whose clipper feed reached clipperActiveThreshold

    juce::StringArray settings; // "input 18.0 dB" for every parameter away from its default
    juce::StringArray notes;    // things worth knowing (format fallbacks, clipped samples)

    static constexpr float clipperActiveThreshold = 0.01f;

    double durationSeconds() const { return sampleRate > 0.0 ? (double) numSamples / sampleRate : 0.0; }
    double averageGainReductionDb() const { return numBlocks > 0 ? sumGainReductionDb / numBlocks : 0.0; }
};

struct RenderOutcome
{
    int exitCode = exitOk;
    juce::String error; // set when exitCode is not exitOk
    RenderSummary summary;
};

// Called after every block with samples done, total and the sample rate.
using ProgressCallback = std::function<void (juce::int64 done, juce::int64 total, double sampleRate)>;

// Reads options.input (and options.sideChain), runs it through a fresh KorvexAudioProcessor
// with options.settings applied, and writes options.output through a temporary file that
// replaces the target only once everything has been written.
RenderOutcome renderFile (const Options& options, const ProgressCallback& progress = {});

// The summary as printed on stdout.
juce::String formatSummary (const RenderSummary&);

// One line of the terminal progress bar, without the carriage return.
juce::String formatProgressBar (juce::int64 done, juce::int64 total, double sampleRate, int width = 30);

// "wav", "aiff", "flac" output formats by extension; nullptr for anything else.
juce::AudioFormat* findOutputFormat (juce::AudioFormatManager&, const juce::File& file);
} // namespace korvex::render

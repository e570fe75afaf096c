#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The demo clip: six bars of drum and bass at 180 BPM (8 s exactly at any sample rate),
// stereo, peaking at -1 dBFS. Kick, snare, hats and a detuned-saw bass with a sub, all
// synthesised here from fixed seeds, so every run gives the same samples. Tails that run past
// the end wrap round to the start, so the clip loops without a click.
namespace korvex::demo
{
constexpr double tempoBpm = 180.0;
constexpr int numBars = 6;
constexpr double lengthSeconds = numBars * 4 * 60.0 / tempoBpm; // 8 s
constexpr float peakDbfs = -1.0f;

juce::AudioBuffer<float> synthesiseLoop (double sampleRate);
} // namespace korvex::demo

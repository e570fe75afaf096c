#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace korvex
{
// Makes a restored parameter tree safe to hand to replaceState. The result is a
// "PARAMETERS" tree (whatever the saved element's tag) with exactly one "PARAM" child per
// parameter of parameterState:
// - children of another type, PARAM children without a known id, and repeated ids after the
//   first are dropped (the framework would otherwise bind a parameter to any child with its id);
// - a "value" that is missing, not a plain number, or not finite becomes the parameter's
//   current value, so a damaged entry keeps what the user had instead of turning into NaN;
// - a finite value is limited to the parameter's range, so the tree and the parameter agree
//   and the next save writes what the parameter holds;
// - a parameter the block lacks gets a child with its current value (the framework would
//   leave that child without a value until the parameter next moved).
// Saved children keep their order, so a save-restore-save cycle reproduces the block.
juce::ValueTree sanitiseRestoredState (const juce::ValueTree& restored,
                                       juce::AudioProcessorValueTreeState& parameterState);

// The XML text of a state block as copyXmlToBinary frames it ("VC2!", a little-endian length,
// the text, a terminating zero), or nothing when the frame is not there. Framing is read as the
// framework reads it: the text ends at the stated length, the end of the block or its first
// zero byte, whichever comes first. Bytes that are not well-formed UTF-8 become '?': the
// framework's XML parser steps over a lead byte's expected continuation bytes, so text ending
// in a lead byte would make it read past its buffer; as '?' a damaged byte spoils only the
// value it sits in.
std::optional<juce::String> stateBlockText (const void* data, int sizeInBytes);

// Reads a state "value" strictly: a number, or a text that is one finite decimal number and
// nothing else (surrounding blanks allowed). Independent of the C locale.
std::optional<double> parseFiniteNumber (const juce::var& value);
} // namespace korvex

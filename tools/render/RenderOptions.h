#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace korvex::render
{
// Process exit codes, also used inside the library to classify failures.
enum ExitCode : int
{
    exitOk = 0,
    exitIoError = 1, // a file missing, unreadable, not audio, damaged or cut short, or the output not writable
    exitUsage = 2    // bad arguments, parameter values or format choices; refused overwrites
};

enum class Action
{
    render,
    help,
    listParameters,
    listPresets,
    version
};

struct Options
{
    Action action = Action::render;
    juce::File input, output, sideChain;                      // sideChain: default File() when not given
    juce::String preset;                                      // factory preset name; empty for none
    std::vector<std::pair<juce::String, juce::String>> settings; // id, text, in command-line order
    int bits = 0;                                            // 0 keeps the input's depth
    int blockSize = 512;
    bool overwrite = false; // allow the output to be the input (or side-chain) file
    bool force = false;     // allow replacing an existing output
    bool quiet = false;     // no summary
    bool noProgress = false;
    bool allowTruncated = false; // render what can be read of a file that ends early

    bool hasSideChain() const { return sideChain != juce::File(); }
};

struct ParsedArguments
{
    Options options;
    juce::String error; // empty when the command line is usable

    bool ok() const noexcept { return error.isEmpty(); }
};

// Parses the arguments after the program name. Relative paths are taken from workingDirectory.
// Accepts "--opt value" and "--opt=value"; "--" ends the options. Only the form of the
// command line is checked here; parameter ids and values are checked against the processor.
ParsedArguments parseArguments (const juce::StringArray& args, const juce::File& workingDirectory);

juce::String helpText();
juce::String versionText();
} // namespace korvex::render

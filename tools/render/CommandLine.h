#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace korvex::render
{
// The whole korvex-render command: parses args (without the program name), renders or prints
// help, writes the summary to out and errors and the progress bar to err. The bar is drawn
// only when progressToTerminal is true (main passes isatty(stderr)). Returns the exit code.
int runCommandLine (const juce::StringArray& args, const juce::File& workingDirectory,
                    std::ostream& out, std::ostream& err, bool progressToTerminal);
} // namespace korvex::render

#include "CommandLine.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <unistd.h>

int main (int argc, char* argv[])
{
    // The processor's parameter state runs a message-thread timer; it needs the message manager.
    const juce::ScopedJuceInitialiser_GUI juceInit;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return korvex::render::runCommandLine (args, juce::File::getCurrentWorkingDirectory(),
                                           std::cout, std::cerr, ::isatty (STDERR_FILENO) != 0);
}

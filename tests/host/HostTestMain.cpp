#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include "PluginHost.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // Plug-in hosting (VST3 state calls, LV2 instantiation) runs on the message thread.
    const juce::ScopedJuceInitialiser_GUI juce;
    const int result = RUN_ALL_TESTS();
    korvex::host::shutDownFormats();
    return result;
}

#include <gtest/gtest.h>

#include "ProcessorTestHelpers.h"

using namespace korvex;
using namespace korvex::test;

// Blocks saved by the plug-in before its parameters moved into one table (fixtures/). Projects
// hold such blocks, so they must keep restoring to the same parameters, and a default instance
// must keep writing the same bytes.
namespace
{
juce::MemoryBlock fixture (const char* name)
{
    juce::MemoryBlock block;
    const auto file = juce::File (KORVEX_PROCESSOR_FIXTURES).getChildFile (name);
    EXPECT_TRUE (file.loadFileAsData (block)) << file.getFullPathName();
    return block;
}
} // namespace

TEST (SavedBlocks, DefaultInstanceWritesTheSameBytes)
{
    const auto saved = fixture ("state-default.bin");
    ASSERT_GT (saved.getSize(), 9u);

    KorvexAudioProcessor processor;
    const auto block = saveState (processor);
    EXPECT_EQ (block, saved) << blockText (block) << "\nwas\n" << blockText (saved);
}

TEST (SavedBlocks, ProjectBlockRestoresEveryParameter)
{
    const auto saved = fixture ("state-project.bin");
    ASSERT_GT (saved.getSize(), 9u);

    KorvexAudioProcessor processor;
    restore (processor, saved);
    for (const auto& [id, value] : unusualValues())
        EXPECT_NEAR (paramValue (processor, id), value, 1.0e-5f) << id;

    // Saving again writes the block it came from.
    EXPECT_EQ (saveState (processor), saved);
}

TEST (SavedBlocks, DefaultBlockResetsAProject)
{
    KorvexAudioProcessor processor;
    setAll (processor, unusualValues());
    restore (processor, fixture ("state-default.bin"));

    KorvexAudioProcessor fresh;
    EXPECT_EQ (allValues (processor), allValues (fresh));
}

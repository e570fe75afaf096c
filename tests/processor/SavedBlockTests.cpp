#include <gtest/gtest.h>

#include "ProcessorTestHelpers.h"

#include <map>

using namespace korvex;
using namespace korvex::test;

// Blocks saved by the plug-in before its parameters moved into one table (fixtures/). Projects
// hold such blocks: they must keep restoring to the same parameters, and the entries they hold
// must keep being written the same way. A parameter added later only adds entries.
namespace
{
juce::MemoryBlock fixture (const char* name)
{
    juce::MemoryBlock block;
    const auto file = juce::File (KORVEX_PROCESSOR_FIXTURES).getChildFile (name);
    EXPECT_TRUE (file.loadFileAsData (block)) << file.getFullPathName();
    return block;
}

// id -> "value" text of every PARAM entry of a block.
std::map<juce::String, juce::String> entries (const juce::MemoryBlock& block)
{
    std::map<juce::String, juce::String> result;
    if (const auto xml = juce::parseXML (blockText (block)))
        for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            result[child->getStringAttribute ("id")] = child->getStringAttribute ("value");
    return result;
}

::testing::AssertionResult writesEveryEntryOf (const juce::MemoryBlock& block, const juce::MemoryBlock& saved)
{
    const auto now = entries (block);
    const auto before = entries (saved);
    if (before.size() != 11)
        return ::testing::AssertionFailure() << "the fixture holds " << before.size() << " entries";
    if (blockText (block).substring (0, 51) != blockText (saved).substring (0, 51))
        return ::testing::AssertionFailure() << "header " << blockText (block).substring (0, 51);
    for (const auto& [id, text] : before)
    {
        const auto found = now.find (id);
        if (found == now.end())
            return ::testing::AssertionFailure() << id << " is no longer saved";
        if (found->second != text)
            return ::testing::AssertionFailure() << id << " saved as " << found->second << ", was " << text;
    }
    return ::testing::AssertionSuccess();
}
} // namespace

TEST (SavedBlocks, DefaultInstanceWritesWhatItDidBefore)
{
    KorvexAudioProcessor processor;
    const auto block = saveState (processor);
    EXPECT_TRUE (writesEveryEntryOf (block, fixture ("state-default.bin")));

    // With the same parameters, the very same bytes.
    if (params::count == 11)
    {
        EXPECT_EQ (block, fixture ("state-default.bin"));
    }
}

TEST (SavedBlocks, ProjectBlockRestoresEveryParameter)
{
    const auto saved = fixture ("state-project.bin");
    ASSERT_GT (saved.getSize(), 9u);

    KorvexAudioProcessor processor;
    restore (processor, saved);
    for (const auto& [id, value] : unusualValues())
        EXPECT_NEAR (paramValue (processor, id), value, 1.0e-5f) << id;

    // Saving again writes what the block held.
    EXPECT_TRUE (writesEveryEntryOf (saveState (processor), saved));
}

TEST (SavedBlocks, DefaultBlockResetsAProject)
{
    KorvexAudioProcessor processor;
    setAll (processor, unusualValues());
    restore (processor, fixture ("state-default.bin"));

    KorvexAudioProcessor fresh;
    EXPECT_EQ (allValues (processor), allValues (fresh));
}

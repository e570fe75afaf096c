// Damaged state blocks straight into the processor, as a host hands over a corrupt project.

#include <gtest/gtest.h>

#include "Mutator.h"
#include "ProcessorTestHelpers.h"

#include <iostream>

using namespace korvex;
using namespace korvex::test;

namespace
{
// Saved blocks of several settings, with the values each restores.
struct Seed
{
    juce::MemoryBlock block;
    Values values;
};

std::vector<Seed> seeds()
{
    std::vector<Seed> result;
    const auto add = [&result] (const std::function<void (KorvexAudioProcessor&)>& set)
    {
        KorvexAudioProcessor p;
        set (p);
        result.push_back ({ saveState (p), allValues (p) });
    };
    add ([] (KorvexAudioProcessor&) {});
    add ([] (KorvexAudioProcessor& p) { setAll (p, unusualValues()); });
    for (const float position : { 0.0f, 1.0f, 0.37f })
        add ([position] (KorvexAudioProcessor& p)
             {
                 for (const auto* id : params::ids)
                     parameter (p, id).setValueNotifyingHost (position);
             });
    add ([] (KorvexAudioProcessor& p)
         {
             juce::Random random (7);
             for (const auto* id : params::ids)
                 parameter (p, id).setValueNotifyingHost (random.nextFloat());
         });
    return result;
}
} // namespace

// After every damaged block: parameters finite and in range; then a valid block of another
// setting restores exactly, so nothing is left half-applied.
TEST (FuzzStateBlock, DamagedBlocksLeaveSafeValuesAndTheNextValidBlockRestoresExactly)
{
    const auto valid = seeds();
    std::vector<korvex::fuzz::Bytes> corpus;
    for (const auto& s : valid)
        corpus.push_back (korvex::fuzz::toBytes (s.block));

    const auto budget = korvex::fuzz::Budget::fromEnvironment (20000);
    korvex::fuzz::Random random (budget.seed);
    korvex::fuzz::RoundClock clock (budget);
    KorvexAudioProcessor processor;

    while (clock.next())
    {
        const auto damaged = korvex::fuzz::mutate (corpus[random.below (corpus.size())], corpus, random);
        processor.setStateInformation (damaged.data(), (int) damaged.size());
        ASSERT_TRUE (allFiniteAndInRange (processor)) << "round " << clock.round() << ", seed " << budget.seed;

        const auto& next = valid[random.below (valid.size())];
        restore (processor, next.block);
        ASSERT_EQ (allValues (processor), next.values) << "round " << clock.round() << ", seed " << budget.seed;
    }
    std::cout << korvex::fuzz::report ("state blocks", clock) << std::endl;
}

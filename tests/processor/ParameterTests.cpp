#include <gtest/gtest.h>

#include "Processor/KorvexAudioProcessor.h"

TEST (Parameters, HostOrderAndIds)
{
    KorvexAudioProcessor processor;
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 11);
    for (int i = 0; i < params.size(); ++i)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID, juce::String (KorvexAudioProcessor::parameterIds[(size_t) i]));
    }
}

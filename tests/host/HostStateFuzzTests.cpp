// Damaged host chunks through the built bundles, as a DAW hands over a corrupt project: the
// VST3 chunk's component state (Korvex's block plus the wrapper's trailer) and controller state,
// and the LV2 state (Turtle text holding the block as base64). After each: the plug-in still
// processes finite audio, every parameter is finite and inside its range, and a valid chunk of
// another setting restores exactly (the plug-in then saves that very chunk).

#include "../fuzz/Mutator.h"
#include "PluginHost.h"

#include <cmath>
#include <functional>
#include <iostream>

namespace korvex::host
{
namespace
{
using korvex::fuzz::Bytes;

struct Seed
{
    juce::MemoryBlock hostState;
};

class HostStateFuzz : public PluginTest
{
protected:
    std::vector<float> values (juce::AudioPluginInstance& plugin)
    {
        std::vector<float> result;
        for (const auto& id : korvexParameterIds())
            result.push_back (getParameter (plugin, id));
        return result;
    }

    // Valid chunks of several settings, each saved by the plug-in itself.
    std::vector<Seed> seeds (juce::AudioPluginInstance& plugin)
    {
        std::vector<Seed> result;
        juce::Random random (11);
        juce::MemoryBlock other; // the defaults
        plugin.getStateInformation (other);
        for (int s = 0; s < 6; ++s)
        {
            for (const auto& id : korvexParameterIds())
            {
                const float v = s == 0 ? 0.0f : s == 1 ? 1.0f : s == 2 ? 0.5f : random.nextFloat();
                setParameter (plugin, id, v);
            }
            settle (plugin);
            // The chunk as a restore leaves it (choices and switches snap to their steps): saved,
            // restored into a fresh state and saved again.
            juce::MemoryBlock first;
            plugin.getStateInformation (first);
            plugin.setStateInformation (other.getData(), (int) other.getSize());
            settle (plugin);
            plugin.setStateInformation (first.getData(), (int) first.getSize());
            settle (plugin);
            Seed seed;
            plugin.getStateInformation (seed.hostState);
            result.push_back (std::move (seed));
        }
        return result;
    }

    ::testing::AssertionResult safe (juce::AudioPluginInstance& plugin)
    {
        for (const auto& id : korvexParameterIds())
        {
            const auto v = getParameter (plugin, id);
            if (! std::isfinite (v) || v < 0.0f || v > 1.0f)
                return ::testing::AssertionFailure() << id << " = " << v;
        }
        auto audio = sine (2, 1024, 1000.0, 0.5f);
        process (plugin, audio);
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                if (! std::isfinite (audio.getSample (ch, i)))
                    return ::testing::AssertionFailure() << "output sample " << i << " of channel " << ch << " not finite";
        return ::testing::AssertionSuccess();
    }

    // Runs the rounds: damage() turns a valid chunk into a damaged one.
    void run (Format format, const char* what,
              const std::function<juce::MemoryBlock (const juce::MemoryBlock&, korvex::fuzz::Random&)>& damage)
    {
        auto* plugin = load (format);
        ASSERT_NE (plugin, nullptr);
        const auto valid = seeds (*plugin);

        const auto budget = korvex::fuzz::Budget::fromEnvironment (2000);
        korvex::fuzz::Random random (budget.seed);
        korvex::fuzz::RoundClock clock (budget);
        while (clock.next())
        {
            const auto context = std::string (what) + " round " + std::to_string (clock.round()) + ", seed "
                               + std::to_string (budget.seed);
            const auto damaged = damage (valid[random.below (valid.size())].hostState, random);
            plugin->setStateInformation (damaged.getData(), (int) damaged.getSize());
            settle (*plugin);
            ASSERT_TRUE (safe (*plugin)) << context;

            const auto& next = valid[random.below (valid.size())];
            plugin->setStateInformation (next.hostState.getData(), (int) next.hostState.getSize());
            settle (*plugin);
            juce::MemoryBlock again;
            plugin->getStateInformation (again);
            // Exactly: the plug-in saves the very chunk it was given. (Compared as chunks: a host's
            // cached value of a switch that did not move may still read 0.88 for "on".)
            ASSERT_EQ (again, next.hostState) << context;
        }
        std::cout << korvex::fuzz::report (what, clock) << std::endl;
    }
};

Bytes bytesOf (const juce::MemoryBlock& b) { return korvex::fuzz::toBytes (b); }
juce::MemoryBlock blockOf (const Bytes& b) { return juce::MemoryBlock (b.data(), b.size()); }

// The VST3 component state ends in the wrapper's trailer: private data, its 64-bit size, then
// "JUCEPrivateData". Sets that size (or its neighbourhood) to an extreme value.
Bytes damageTrailerSize (Bytes component, korvex::fuzz::Random& random)
{
    constexpr size_t idLength = 15, sizeField = 8;
    if (component.size() < idLength + sizeField)
        return component;
    const auto at = component.size() - idLength - sizeField;
    auto value = korvex::fuzz::hugeValues()[random.below (korvex::fuzz::hugeValues().size())];
    if (random.chance (30))
        value = (std::uint64_t) component.size() + random.below (64) - 32; // about the chunk's own size
    for (size_t i = 0; i < sizeField; ++i)
        component[at + i] = (std::uint8_t) (value >> (8 * i));
    return component;
}

// The JUCE host's VST3 chunk: XML holding the component and controller states in base64.
juce::MemoryBlock damageVst3Chunk (const juce::MemoryBlock& hostState, korvex::fuzz::Random& random,
                                   const std::vector<Bytes>& components, const std::vector<Bytes>& controllers)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (xml == nullptr)
        return hostState;

    const bool controller = random.chance (25);
    auto* element = xml->getChildByName (controller ? "IEditController" : "IComponent");
    if (element == nullptr)
        return hostState;
    juce::MemoryBlock state;
    state.fromBase64Encoding (element->getAllSubText());

    auto bytes = bytesOf (state);
    if (! controller && random.chance (30))
        bytes = damageTrailerSize (bytes, random);
    if (controller || random.chance (80))
        bytes = korvex::fuzz::mutate (bytes, controller ? controllers : components, random);

    element->deleteAllTextElements();
    element->addTextElement (blockOf (bytes).toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

std::vector<Bytes> statesIn (const std::vector<juce::MemoryBlock>& hostStates, const char* name)
{
    std::vector<Bytes> result;
    for (const auto& h : hostStates)
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (h.getData(), (int) h.getSize()))
            if (auto* e = xml->getChildByName (name))
            {
                juce::MemoryBlock b;
                b.fromBase64Encoding (e->getAllSubText());
                result.push_back (bytesOf (b));
            }
    return result;
}

// The LV2 state is Turtle text whose string property holds Korvex's block in the framework's
// base64 form ("<size>.<characters>"). The damage goes where the plug-in reads: the block itself,
// the encoded characters, or the size before the dot. (Damaged Turtle syntax is the host's
// parser's business; the plug-in never sees it.)
juce::MemoryBlock damageLv2State (const juce::MemoryBlock& hostState, korvex::fuzz::Random& random,
                                  bool falseSizes)
{
    const auto text = hostState.toString();

    // The longest quoted run of the encoding's characters.
    int bestStart = -1, bestLength = 0;
    for (int i = text.indexOfChar ('"'); i >= 0;)
    {
        const int end = text.indexOfChar (i + 1, '"');
        if (end < 0)
            break;
        const auto inside = text.substring (i + 1, end);
        if (inside.length() > bestLength
            && inside.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=."))
        {
            bestStart = i + 1;
            bestLength = inside.length();
        }
        i = text.indexOfChar (end + 1, '"');
    }
    if (bestStart < 0)
        return hostState;

    const auto encoded = text.substring (bestStart, bestStart + bestLength);
    juce::String damaged;
    const auto kind = falseSizes ? 9 : random.below (8);
    if (kind < 5)
    {
        juce::MemoryBlock block;
        block.fromBase64Encoding (encoded);
        damaged = blockOf (korvex::fuzz::mutate (bytesOf (block), {}, random)).toBase64Encoding();
    }
    else if (kind < 8)
    {
        // Edits of the encoded characters, kept printable and free of quotes for the Turtle.
        auto bytes = korvex::fuzz::mutate (korvex::fuzz::toBytes (encoded.toStdString()), {}, random);
        for (auto& b : bytes)
            if (b < 0x21 || b > 0x7e || b == '"' || b == '\\')
                b = 'A';
        damaged = juce::String (std::string (bytes.begin(), bytes.end()));
    }
    else
    {
        // The size before the dot, as a number far from the truth.
        const char* sizes[] = { "0", "1", "-1", "-2147483648", "2147483647", "4294967295", "99999999999999", "65536" };
        damaged = juce::String (sizes[random.below (std::size (sizes))]) + encoded.fromFirstOccurrenceOf (".", true, false);
    }
    const auto result = text.substring (0, bestStart) + damaged + text.substring (bestStart + bestLength);
    return juce::MemoryBlock (result.toRawUTF8(), result.getNumBytesAsUTF8());
}
} // namespace

TEST_F (HostStateFuzz, Vst3ComponentAndControllerChunks)
{
    std::vector<Bytes> components, controllers;
    run (Format::vst3, "VST3 chunks",
         [&] (const juce::MemoryBlock& hostState, korvex::fuzz::Random& random)
         {
             if (components.empty())
             {
                 components = statesIn ({ hostState }, "IComponent");
                 controllers = statesIn ({ hostState }, "IEditController");
             }
             return damageVst3Chunk (hostState, random, components, controllers);
         });
}

TEST_F (HostStateFuzz, Lv2State)
{
    run (Format::lv2, "LV2 states",
         [] (const juce::MemoryBlock& hostState, korvex::fuzz::Random& random) { return damageLv2State (hostState, random, false); });
}

// The LV2 wrapper sizes its buffer from the number before the dot: unbounded, a negative or huge
// one threw std::bad_alloc out of the state callback, through the host (patch 0006 bounds it).
TEST_F (HostStateFuzz, Lv2StateWithAFalseEncodedSize)
{
    run (Format::lv2, "LV2 states with false sizes",
         [] (const juce::MemoryBlock& hostState, korvex::fuzz::Random& random) { return damageLv2State (hostState, random, true); });
}
} // namespace korvex::host

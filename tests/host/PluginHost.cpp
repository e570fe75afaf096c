/*
 * Finds the built VST3 and LV2 bundles, creates one shared format manager on first use, and turns
 * the bundles into plug-in descriptions and instances. It also maps Korvex parameter ids to the
 * ids each host format uses. PluginTest owns every instance it loads in `loaded` and records its
 * format, block size and whether it was prepared. process and settle require a prepared entry, and
 * TearDown releases only those. The format manager outlives every test, and shutDownFormats must
 * run before JUCE shuts down.
 */
#include "PluginHost.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace korvex::host
{
// findFormat compares this text with the registered formats' names, so it must match them exactly.
// Any value other than vst3 gives "LV2".
const char* formatName (Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}

// The binary folder is two levels below the bundle, so going to the parent twice gives the bundle
// folder.
juce::File vst3Bundle()
{
    // <bundle>/Contents/<arch>-linux holds the binary.
    return juce::File (KORVEX_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
}

juce::File lv2Bundle()
{
    return juce::File (KORVEX_LV2_BUNDLE_DIR);
}

juce::String lv2Uri()
{
    return KORVEX_LV2_URI;
}

const std::vector<juce::String>& korvexParameterIds()
{
    // Built once, on the first call; eleven ids, the same set the state tests expect.
    static const std::vector<juce::String> ids { "input", "output", "attack", "release", "ratio", "scCutoff",
                                                 "power", "clipDrive", "clipOn", "limit", "externalSc" };
    return ids;
}

namespace
{
std::unique_ptr<juce::AudioPluginFormatManager>& managerHolder()
{
    // A function-local holder, so shutDownFormats can reset it at a chosen point instead of at
    // static destruction.
    static std::unique_ptr<juce::AudioPluginFormatManager> manager;
    return manager;
}

// The HOME the LV2 format is created with; removed with the format manager.
juce::File& lv2Home()
{
    static juce::File home;
    return home;
}
} // namespace

juce::AudioPluginFormatManager& formatManager()
{
    auto& manager = managerHolder();
    if (manager == nullptr)
    {
        manager = std::make_unique<juce::AudioPluginFormatManager>();
        manager->addFormat (new juce::VST3PluginFormat());

        // JUCE's LV2 format loads the default folders (~/.lv2 first) once, when it is created,
        // and lilv ignores a second bundle with the same URI: a copy installed by scripts/run.sh
        // would shadow the build under test. So the format is created with HOME pointing to a
        // folder whose .lv2 holds only a link to the bundle under test. (Searching the build
        // folder afterwards would make lilv load everything a second time, which leaks its
        // plug-in class list.)
        const auto* home = std::getenv ("HOME");
        // Copied because setenv may overwrite the storage getenv returned.
        const std::string savedHome = home != nullptr ? home : "";
        auto& testHome = lv2Home();
        // getNonexistentChildFile picks an unused name, adding a number such as
        // "korvex-host-home-2" if needed.
        testHome = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getNonexistentChildFile ("korvex-host-home-", "", false);
        const auto lv2Folder = testHome.getChildFile (".lv2");
        lv2Folder.createDirectory();
        // The link takes the bundle folder's own name inside the fake ~/.lv2.
        lv2Bundle().createSymbolicLink (lv2Folder.getChildFile (lv2Bundle().getFileName()), true);
        setenv ("HOME", testHome.getFullPathName().toRawUTF8(), 1);
        manager->addFormat (new juce::LV2PluginFormat());
        // Puts HOME back as it was, or removes it again if it was not set before.
        if (home != nullptr)
            setenv ("HOME", savedHome.c_str(), 1);
        else
            unsetenv ("HOME");
    }
    return *manager;
}

void shutDownFormats()
{
    managerHolder().reset();
    // Only deletes the folder when formatManager actually created one.
    if (lv2Home() != juce::File())
        lv2Home().deleteRecursively();
}

namespace
{
// Linear scan by name; null when the format is not registered in this build.
juce::AudioPluginFormat* findFormat (Format format)
{
    const juce::String wanted = formatName (format);
    for (auto* f : formatManager().getFormats())
        if (f->getName() == wanted)
            return f;
    return nullptr;
}
} // namespace

juce::PluginDescription describe (Format format, juce::String& error)
{
    auto* pluginFormat = findFormat (format);
    if (pluginFormat == nullptr)
    {
        error = juce::String ("no ") + formatName (format) + " format in this JUCE build";
        return {};
    }

    juce::OwnedArray<juce::PluginDescription> types;
    if (format == Format::vst3)
    {
        if (! vst3Bundle().isDirectory())
        {
            error = "VST3 bundle missing: " + vst3Bundle().getFullPathName();
            return {};
        }
        // For VST3 the bundle path is the identifier to scan.
        pluginFormat->findAllTypesForFile (types, vst3Bundle().getFullPathName());
    }
    else
    {
        if (! lv2Bundle().getChildFile ("manifest.ttl").existsAsFile())
        {
            error = "LV2 bundle or manifest missing: " + lv2Bundle().getFullPathName();
            return {};
        }
        // For LV2 the plug-in URI is what is looked up.
        pluginFormat->findAllTypesForFile (types, lv2Uri());
    }

    if (types.isEmpty())
    {
        error = juce::String ("the ") + formatName (format) + " format found no plug-in in the bundle";
        return {};
    }
    // Only the first type found is used.
    return *types.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> createInstance (Format format, double sampleRate, int blockSize,
                                                           juce::String& error)
{
    const auto description = describe (format, error);
    // An empty identifier is describe's failure signal, and error is already filled in by it.
    if (description.fileOrIdentifier.isEmpty())
        return nullptr;
    return formatManager().createPluginInstance (description, sampleRate, blockSize, error);
}

juce::String hostParameterId (Format format, const juce::String& korvexId)
{
    if (format == Format::vst3)
    {
        // The JUCE VST3 wrapper's id: the string id's hash with the top bit cleared.
        const auto hash = static_cast<juce::uint32> (korvexId.hashCode()) & 0x7fffffffu;
        return juce::String (hash);
    }
    // JUCE's LV2 host names patch parameters "des:" + parameter URI.
    return "des:" + lv2Uri() + ":" + korvexId;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, Format format,
                                              const juce::String& korvexId)
{
    const auto wanted = hostParameterId (format, korvexId);
    // Only hosted parameters carry an id to compare, so others are skipped. The first match wins.
    for (auto* p : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (hosted->getParameterID() == wanted)
                return p;
    return nullptr;
}

juce::MemoryBlock vst3ComponentState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;
    // Returns an empty block when the state is not JUCE's binary XML or has no IComponent child.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* child = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());
    return component;
}

//==============================================================================
void PluginTest::TearDown()
{
    // Only prepared instances are released. clear() then destroys every instance, prepared or not.
    for (auto& l : loaded)
        if (l.prepared)
            l.instance->releaseResources();
    loaded.clear();
}

juce::AudioPluginInstance* PluginTest::loadUnprepared (Format format, double sampleRate, int blockSize)
{
    juce::String error;
    auto instance = createInstance (format, sampleRate, blockSize, error);
    if (instance == nullptr)
    {
        ADD_FAILURE() << formatName (format) << " load failed: " << error;
        return nullptr;
    }
    // Recorded as unprepared, with the block size that process later chunks by.
    loaded.push_back ({ std::move (instance), format, blockSize, false });
    return loaded.back().instance.get();
}

juce::AudioPluginInstance* PluginTest::load (Format format, double sampleRate, int blockSize, int mainChannels)
{
    auto* plugin = loadUnprepared (format, sampleRate, blockSize);
    if (plugin == nullptr)
        return nullptr;

    // canonicalChannelSet gives mono for 1 and stereo for 2; the same set is used for main in and
    // main out.
    const auto main = juce::AudioChannelSet::canonicalChannelSet (mainChannels);
    auto layout = plugin->getBusesLayout();
    if (layout.inputBuses.size() > 0)
        layout.inputBuses.getReference (0) = main;
    for (int i = 1; i < layout.inputBuses.size(); ++i)
    {
        // LV2 instances keep their side-chain ports connected, so tests can feed a key through
        // process() (silence when they give none); HostBuses covers them left unconnected.
        layout.inputBuses.getReference (i) = format == Format::lv2 ? plugin->getBus (true, i)->getDefaultLayout()
                                                                   : juce::AudioChannelSet::disabled();
    }
    if (layout.outputBuses.size() > 0)
        layout.outputBuses.getReference (0) = main;
    if (! plugin->setBusesLayout (layout))
    {
        ADD_FAILURE() << formatName (format) << " refused a " << mainChannels << "-channel layout";
        return nullptr;
    }

    // find cannot return null here because loadUnprepared has just added this instance.
    plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);
    find (*plugin)->prepared = true;
    return plugin;
}

juce::AudioPluginInstance* PluginTest::loadVst3WithSideChain (const juce::AudioChannelSet& sideChain,
                                                              double sampleRate, int blockSize)
{
    auto* plugin = loadUnprepared (Format::vst3, sampleRate, blockSize);
    if (plugin == nullptr)
        return nullptr;

    // Built from scratch, so the instance gets exactly two input buses and one output bus.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.inputBuses.add (sideChain);
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    if (! plugin->setBusesLayout (layout))
    {
        ADD_FAILURE() << "VST3 refused [stereo, " << sideChain.getDescription() << "] side chain";
        return nullptr;
    }
    plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);
    find (*plugin)->prepared = true;
    return plugin;
}

PluginTest::Loaded* PluginTest::find (const juce::AudioPluginInstance& plugin)
{
    for (auto& l : loaded)
        if (l.instance.get() == &plugin)
            return &l;
    return nullptr;
}

PluginTest::Format PluginTest::formatOf (const juce::AudioPluginInstance& plugin) const
{
    for (const auto& l : loaded)
        if (l.instance.get() == &plugin)
            return l.format;
    // An instance this fixture did not load is treated as VST3.
    return Format::vst3;
}

void PluginTest::setParameter (juce::AudioPluginInstance& plugin, const juce::String& korvexId, float normalised)
{
    auto* p = findParameter (plugin, formatOf (plugin), korvexId);
    ASSERT_NE (p, nullptr) << "no hosted parameter " << korvexId;
    p->beginChangeGesture();
    p->setValueNotifyingHost (normalised);
    p->endChangeGesture();
}

float PluginTest::getParameter (juce::AudioPluginInstance& plugin, const juce::String& korvexId)
{
    auto* p = findParameter (plugin, formatOf (plugin), korvexId);
    EXPECT_NE (p, nullptr) << "no hosted parameter " << korvexId;
    // NaN when missing, so any numeric comparison on the result fails.
    return p != nullptr ? p->getValue() : std::nanf ("");
}

void PluginTest::process (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer)
{
    auto* l = find (plugin);
    ASSERT_NE (l, nullptr);
    ASSERT_TRUE (l->prepared) << "process() needs a prepared instance";

    // For example, stereo main plus a mono side chain in and stereo out gives needed = 3, so given
    // may be 2 or 3.
    const int needed = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    const int given = buffer.getNumChannels();
    ASSERT_GE (given, plugin.getMainBusNumInputChannels());
    ASSERT_LE (given, needed);

    // Channels the caller did not supply (side-chain inputs) are fed silence.
    juce::AudioBuffer<float> block (needed, l->blockSize);
    juce::MidiBuffer midi;
    // 4800 samples with 512-sample blocks gives nine full blocks and one of 192.
    for (int start = 0; start < buffer.getNumSamples(); start += l->blockSize)
    {
        const int length = juce::jmin (l->blockSize, buffer.getNumSamples() - start);
        // Reuses the existing memory. clear() zeroes any channels the caller did not supply,
        // including leftovers from the previous chunk.
        block.setSize (needed, length, false, false, true);
        block.clear();
        for (int ch = 0; ch < given; ++ch)
            block.copyFrom (ch, 0, buffer, ch, start, length);

        midi.clear();
        plugin.processBlock (block, midi);

        // Only the caller's channels are copied back; anything else in the block is dropped.
        for (int ch = 0; ch < given; ++ch)
            buffer.copyFrom (ch, start, block, ch, 0, length);
    }
}

void PluginTest::settle (juce::AudioPluginInstance& plugin, int blocks)
{
    auto* l = find (plugin);
    ASSERT_NE (l, nullptr);
    // Main-bus channels only, so process feeds silence to any side chain; the default of 2 blocks
    // is 1024 samples at 512.
    juce::AudioBuffer<float> silence (plugin.getMainBusNumInputChannels(), l->blockSize * blocks);
    silence.clear();
    process (plugin, silence);
}

juce::AudioBuffer<float> PluginTest::sine (int channels, int samples, double frequency, float amplitude,
                                           double sampleRate)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    // Every channel gets the same sine, starting at phase zero at sample 0.
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));
    return buffer;
}
} // namespace korvex::host

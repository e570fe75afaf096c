// korvex-presets: turns the built-in factory presets into the files hosts read.
//
//   korvex-presets --list            name and notes of every preset
//   korvex-presets --vst3 DIR        one "<Name>.vstpreset" per preset into DIR (created if needed)
//   korvex-presets --lv2-states      one line per preset: slug, name, notes (Turtle-escaped) and
//                                    the base64 state block, separated by tabs
//
// Every state is the processor's own getStateInformation after the preset's values were set,
// so a host hands the plug-in exactly these bytes.

#include "FactoryPresets.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
constexpr const char* usage =
    "Usage: korvex-presets --list | --vst3 DIR | --lv2-states\n";

juce::String turtleEscaped (const juce::String& text)
{
    return text.replace ("\\", "\\\\").replace ("\"", "\\\"").replace ("\n", "\\n").replace ("\t", "\\t")
               .replace ("\r", "\\r");
}

int writeVst3 (const korvex::presets::PresetList& list, const juce::File& dir)
{
    if (! dir.createDirectory())
    {
        std::cerr << "korvex-presets: cannot create " << dir.getFullPathName() << "\n";
        return 1;
    }
    const auto classId = korvex::presets::vst3ComponentClassId();
    for (const auto& preset : list.presets)
    {
        const auto file = dir.getChildFile (korvex::presets::vst3PresetFileName (preset));
        const auto bytes = korvex::presets::makeVst3PresetFile (korvex::presets::presetState (preset), classId);
        if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
        {
            std::cerr << "korvex-presets: cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }
    std::cout << "wrote " << list.presets.size() << " VST3 presets to " << dir.getFullPathName() << "\n";
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juceInit; // the parameter state runs a message-thread timer

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto& list = korvex::presets::factoryPresets();
    if (! list.ok())
    {
        std::cerr << "korvex-presets: the built-in presets are broken: " << list.error << "\n";
        return 1;
    }

    if (args.size() == 1 && args[0] == "--list")
    {
        for (const auto& preset : list.presets)
            std::cout << preset.name << "\t" << preset.notes << "\n";
        return 0;
    }

    if (args.size() == 2 && args[0] == "--vst3" && args[1].isNotEmpty())
        return writeVst3 (list, juce::File::getCurrentWorkingDirectory().getChildFile (args[1]));

    if (args.size() == 1 && args[0] == "--lv2-states")
    {
        for (const auto& preset : list.presets)
            std::cout << preset.slug() << "\t" << turtleEscaped (preset.name) << "\t" << turtleEscaped (preset.notes)
                      << "\t" << korvex::presets::presetState (preset).toBase64Encoding() << "\n";
        return 0;
    }

    std::cerr << usage;
    return args.contains ("--help") || args.contains ("-h") ? 0 : 2;
}

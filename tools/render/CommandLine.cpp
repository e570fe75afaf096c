/*
 * Carries out one korvex-render invocation. It parses the arguments, then either prints help,
 * version, the parameter table or the factory presets, or falls through to a render. For a render
 * it can build a progress callback that draws to err, and it runs renderFile inside a try so that
 * a thrown std::exception becomes an exitIoError outcome. It then clears any drawn bar and either
 * reports the error or prints the summary unless quiet. Parse failures return exitUsage; otherwise
 * the renderer's own exit code is returned.
 */
#include "CommandLine.h"

#include "FactoryPresets.h"
#include "ParameterText.h"
#include "Processor/KorvexAudioProcessor.h"
#include "Renderer.h"

#include <exception>

namespace korvex::render
{
namespace
{
// Every factory preset with its notes and all eleven values in the parameters' own texts.
juce::String describePresets()
{
    // When the preset list is broken only the message is returned, and runCommandLine checks
    // factoryPresets().ok() again to choose the exit code.
    const auto& list = presets::factoryPresets();
    if (! list.ok())
        return "the built-in presets are broken: " + list.error + "\n";

    juce::String out ("Factory presets (use with --preset NAME):\n");
    for (const auto& preset : list.presets)
    {
        // A fresh processor for each preset keeps values from the previous preset out of this
        // listing; the values are read back after applyPreset.
        KorvexAudioProcessor processor;
        presets::applyPreset (processor, preset);
        juce::StringArray values;
        // Only RangedAudioParameter entries are listed, in the processor's getParameters order.
        for (auto* p : processor.getParameters())
            if (auto* param = dynamic_cast<juce::RangedAudioParameter*> (p))
                values.add (param->getParameterID() + " " + currentValueText (*param));

        out << "\n  " << preset.name << "\n";
        if (preset.notes.isNotEmpty())
            out << "    " << preset.notes << "\n";
        out << "    " << values.joinIntoString (", ") << "\n";
    }
    return out;
}
} // namespace

int runCommandLine (const juce::StringArray& args, const juce::File& workingDirectory,
                    std::ostream& out, std::ostream& err, bool progressToTerminal)
{
    const auto parsed = parseArguments (args, workingDirectory);
    if (! parsed.ok())
    {
        err << "korvex-render: " << parsed.error << "\n"
            << "Try 'korvex-render --help' for the options.\n";
        return exitUsage;
    }

    const auto& options = parsed.options;
    switch (options.action)
    {
        case Action::help:    out << helpText();    return exitOk;
        case Action::version: out << versionText(); return exitOk;
        case Action::listParameters:
        {
            KorvexAudioProcessor processor;
            out << describeParameters (processor);
            return exitOk;
        }
        case Action::listPresets:
            out << describePresets();
            // The breakage message has already gone to out, so only the exit code signals it.
            return presets::factoryPresets().ok() ? exitOk : exitIoError;
        case Action::render: break;
    }

    const bool drawBar = progressToTerminal && ! options.noProgress;
    // -1 means nothing has been drawn yet; it later decides whether the bar line must be cleared.
    // The lambda captures it and err by reference, so progress must not outlive this call.
    int lastDrawn = -1;
    ProgressCallback progress;
    if (drawBar)
        progress = [&err, &lastDrawn] (juce::int64 done, juce::int64 total, double sampleRate)
        {
            // Redraw only when the percentage moves, so long files do not flood the terminal.
            const int percent = total > 0 ? (int) (100 * done / total) : 100;
            // For example, done 512 of total 1024 gives 50, and a total of 0 counts as 100.
            if (percent == lastDrawn)
                return;
            lastDrawn = percent;
            err << "\rRendering " << formatProgressBar (done, total, sampleRate) << std::flush;
        };

    // A failure that throws (out of memory for a huge file) unwinds through the render, which
    // removes its temporary file, and is reported like any other.
    RenderOutcome outcome;
    try
    {
        outcome = renderFile (options, progress);
    }
    catch (const std::exception& e)
    {
        // Any std::exception gets exitIoError; other thrown types are not caught here.
        outcome.exitCode = exitIoError;
        outcome.error = juce::String ("the render stopped: ") + e.what();
    }

    // Eighty spaces overwrite the bar so the error or summary starts on a clean line.
    if (lastDrawn >= 0)
        err << "\r" << std::string (80, ' ') << "\r" << std::flush; // leave a clean line

    if (outcome.exitCode != exitOk)
    {
        err << "korvex-render: error: " << outcome.error << "\n";
        return outcome.exitCode;
    }

    if (! options.quiet)
        out << formatSummary (outcome.summary);
    return exitOk;
}
} // namespace korvex::render

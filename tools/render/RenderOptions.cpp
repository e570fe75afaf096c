/*
 * Parses the program's command-line arguments into an Options value and supplies the help and
 * version texts. Each argument is matched against the optionSpecs table, its value is taken inline
 * or from the next argument, and it is then checked and stored by a chain of name comparisons.
 * Errors do not stop the scan: only the first message is kept. After the scan, a request for help,
 * version or a list wins over any error, and otherwise exactly two positional file names are
 * required.
 */
#include "RenderOptions.h"

#ifndef KORVEX_VERSION_STRING
 // Fallback for builds that define no version macro; the literal is pasted into versionText by
 // string concatenation.
 #define KORVEX_VERSION_STRING "unknown"
#endif

namespace korvex::render
{
namespace
{
// One accepted option; takesValue decides whether an inline "=value" or the following argument is
// consumed as its value.
struct OptionSpec
{
    const char* longName;
    const char* shortName; // may be empty
    bool takesValue;
};

// Lookup compares names only, so the order here does not matter, but every long and short name
// must be unique because findOption returns the first match.
constexpr OptionSpec optionSpecs[] = {
    { "--set", "-s", true },        { "--sidechain", "-c", true }, { "--bits", "-b", true },
    { "--block", "", true },        { "--force", "-f", false },    { "--overwrite", "", false },
    { "--quiet", "-q", false },     { "--no-progress", "", false }, { "--list", "-l", false },
    { "--help", "-h", false },      { "--version", "-V", false },   { "--preset", "-p", true },
    { "--list-presets", "", false }, { "--allow-truncated", "", false },
};

// Linear search over the table; returns nullptr for anything not listed. The empty-string check
// keeps options without a short form from matching on it.
const OptionSpec* findOption (const juce::String& name)
{
    for (auto& option : optionSpecs)
        if (name == option.longName || (option.shortName[0] != '\0' && name == option.shortName))
            return &option;
    return nullptr;
}

// Accepts only unsigned decimal digits after trimming, so "-5", "+5", "1e3" and "2.5" all fail,
// and "  512 " gives 512. The limit of 9 digits keeps the value below 10^9, which always fits an
// int, so getIntValue cannot overflow.
bool parseInt (const juce::String& text, int& result)
{
    const auto t = text.trim();
    if (t.isEmpty() || ! t.containsOnly ("0123456789") || t.length() > 9)
        return false;
    result = t.getIntValue();
    return true;
}
} // namespace

// Walks the arguments once, classifying each as positional, the "--" marker or an option. Values
// are validated here only for form (digits, ranges, ID=VALUE shape); parameter ids and values are
// left to the processor.
ParsedArguments parseArguments (const juce::StringArray& args, const juce::File& workingDirectory)
{
    ParsedArguments result;
    auto& options = result.options;
    juce::StringArray positional;
    bool optionsEnded = false;
    bool wantsHelp = false, wantsList = false, wantsVersion = false, wantsPresets = false;

    // Only the first error is kept, so the message reported is the earliest problem on the command
    // line even though the loop keeps going.
    const auto fail = [&result] (const juce::String& message)
    {
        if (result.error.isEmpty())
            result.error = message;
    };

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // A bare "-" and every argument after "--" are file names. A name that starts with "-",
        // such as "-take1.wav", must come after "--", or it is reported as an unknown option.
        if (optionsEnded || ! arg.startsWith ("-") || arg == "-")
        {
            positional.add (arg);
            continue;
        }
        // The marker itself is dropped; it is never added to the positional list.
        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }

        // "--name=value" carries its value inline; short options take the next argument.
        auto name = arg;
        juce::String inlineValue;
        bool hasInlineValue = false;
        // Only long options are split at '='. A short form like "-s=x" is looked up whole and
        // reported as unknown.
        if (arg.startsWith ("--") && arg.containsChar ('='))
        {
            name = arg.upToFirstOccurrenceOf ("=", false, false);
            inlineValue = arg.fromFirstOccurrenceOf ("=", false, false);
            hasInlineValue = true;
        }

        const auto* option = findOption (name);
        if (option == nullptr)
        {
            fail ("unknown option " + name.quoted());
            continue;
        }

        juce::String value;
        // Without an inline value the next argument is consumed whatever it looks like, so "--set
        // --quiet" takes "--quiet" as the value. A value-taking option given last fails with
        // "needs a value".
        if (option->takesValue)
        {
            if (hasInlineValue)
                value = inlineValue;
            else if (i + 1 < args.size())
                value = args[++i];
            else
            {
                fail (name + " needs a value");
                continue;
            }
        }
        else if (hasInlineValue)
        {
            // Switches reject "--force=yes" rather than ignoring the value.
            fail (name + " takes no value");
            continue;
        }

        const juce::String longName (option->longName);
        if (longName == "--set")
        {
            // The split is at the first '=', so the value may itself contain '=': "ratio=a=b"
            // gives id "ratio" and value "a=b". Only the id is trimmed. Repeated --set entries are
            // all kept in order.
            const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
            if (! value.containsChar ('=') || id.isEmpty())
                fail ("--set wants ID=VALUE, got " + value.quoted() + " (for example --set input=18)");
            else
                options.settings.emplace_back (id, value.fromFirstOccurrenceOf ("=", false, false));
        }
        else if (longName == "--preset")
        {
            // The stored name is trimmed, and a second --preset is an error even when it names the
            // same preset.
            if (value.trim().isEmpty())
                fail ("--preset needs a preset name (see --list-presets)");
            else if (options.preset.isNotEmpty())
                fail ("--preset given twice; choose one and change single values with --set");
            else
                options.preset = value.trim();
        }
        else if (longName == "--sidechain")
        {
            // The path is resolved against workingDirectory here; whether the file exists is
            // checked only when rendering.
            if (value.isEmpty())
                fail ("--sidechain needs a file name");
            else
                options.sideChain = workingDirectory.getChildFile (value);
        }
        else if (longName == "--bits")
        {
            int bits = 0;
            // Only these three depths pass; "24bit" fails parseInt, and 8 fails the depth check.
            if (! parseInt (value, bits) || (bits != 16 && bits != 24 && bits != 32))
                fail ("--bits must be 16, 24 or 32, got " + value.quoted());
            else
                options.bits = bits;
        }
        else if (longName == "--block")
        {
            int block = 0;
            // Example: "65536" passes, "0" and "65537" fail the range, and "1024.0" fails
            // parseInt.
            if (! parseInt (value, block) || block < 1 || block > 65536)
                fail ("--block must be a whole number from 1 to 65536, got " + value.quoted());
            else
                options.blockSize = block;
        }
        else if (longName == "--force")       options.force = true;
        else if (longName == "--overwrite")   options.overwrite = true;
        else if (longName == "--quiet")       options.quiet = true;
        else if (longName == "--no-progress") options.noProgress = true;
        else if (longName == "--allow-truncated") options.allowTruncated = true;
        else if (longName == "--list")        wantsList = true;
        else if (longName == "--help")        wantsHelp = true;
        else if (longName == "--version")     wantsVersion = true;
        else if (longName == "--list-presets") wantsPresets = true;
    }

    // Help, version and the lists answer even when the rest is incomplete.
    if (wantsHelp || wantsVersion || wantsList || wantsPresets)
    {
        // When several are given, help wins over version, version over the parameter list, and
        // that over the preset list.
        options.action = wantsHelp ? Action::help
                       : wantsVersion ? Action::version
                       : wantsList ? Action::listParameters
                                    : Action::listPresets;
        // Clearing the error lets "--help" answer even alongside an unknown option or missing file
        // names.
        result.error = {};
        return result;
    }

    // Returning here keeps an option error from being replaced by a file-count message.
    if (result.error.isNotEmpty())
        return result;

    // Exactly two positional names are required. Example: "a.wav" alone gives "no output file
    // given"; "a.wav b.wav c.wav" lists all three in the message.
    if (positional.size() < 2)
        fail (positional.isEmpty() ? "no input and output files given" : "no output file given");
    else if (positional.size() > 2)
        fail ("too many file names: " + positional.joinIntoString (" ") + " (expected INPUT OUTPUT)");
    else if (positional[0].isEmpty() || positional[1].isEmpty())
        fail ("empty file name");
    else
    {
        // Only reached with no error, so ok() on the result implies both files are set.
        options.input = workingDirectory.getChildFile (positional[0]);
        options.output = workingDirectory.getChildFile (positional[1]);
    }

    return result;
}

// The version macro is joined to the surrounding literals at compile time, so it must expand to a
// string literal.
juce::String versionText()
{
    return "korvex-render " KORVEX_VERSION_STRING " (Korvex FET compressor, Ombrel System)\n";
}

// The text repeats the option names of optionSpecs, so adding or renaming an option means updating
// both places.
juce::String helpText()
{
    return R"(Usage: korvex-render [options] INPUT OUTPUT

Runs an audio file through the Korvex compressor (the same processor the plug-in uses,
block by block) and writes the result. INPUT and OUTPUT are WAV, AIFF or FLAC files,
mono or stereo; the output format follows OUTPUT's extension (.wav, .aif/.aiff, .flac)
and keeps INPUT's sample rate and length.

Options:
  -p, --preset NAME     start from a factory preset (name as --list-presets shows it,
                        any case); --set values then change single parameters
  -s, --set ID=VALUE    set a parameter; repeat for several. Values use the parameter's
                        own texts: numbers within range, optionally with the unit
                        (input=18, attack=0.2ms), a ratio by text or index
                        (ratio="All Buttons In", ratio=5), switches as on/off,
                        true/false or 1/0. Out-of-range values are errors, not clamped.
  -c, --sidechain FILE  feed the detector from FILE (mono or stereo, same sample rate as
                        INPUT; shorter files are padded with silence). Switches externalSc
                        on unless you set externalSc yourself.
  -b, --bits 16|24|32   output sample format: 16 or 24-bit integer, 32 = 32-bit float
                        (WAV only). Default: INPUT's format where OUTPUT's format has it.
  -f, --force           replace OUTPUT if it already exists
      --overwrite       allow OUTPUT to be INPUT (or the side-chain file) itself
      --block N         samples per processing block (default 512)
      --allow-truncated render the part that is there of an INPUT or side-chain file
                        that ends before the length its header states (damaged or cut
                        short); without it such a file is an error
      --no-progress     no progress bar (it only appears when stderr is a terminal)
  -q, --quiet           do not print the summary
  -l, --list            list the parameters with their ranges and defaults
      --list-presets    list the factory presets with their values
  -h, --help            show this help
  -V, --version         show the version

Summary (stdout): the duration, the peak input and output levels in dBFS, the largest
gain reduction (and the average of each block's largest), and the clipper's activity (its
largest value, 0 to 1, and the share of blocks in which it reached 0.01 or more), all
taken from the processor's meter feeds, one reading per block.

Exit status:
  0  rendered (or help, a list, version printed)
  1  file problem: INPUT or the side-chain file missing, unreadable, not WAV/AIFF/FLAC,
     not mono or stereo, damaged or shorter than its header states, at an unusable or
     a different sample rate; OUTPUT cannot be written, or the render was interrupted.
     Nothing is written then: the output is only put in place once it is complete.
  2  usage problem: unknown option, parameter or preset, a bad value, an unsupported extension
     or bit depth, or OUTPUT exists (use --force) or is INPUT (use --overwrite)

Examples:
  korvex-render demo/korvex-demo.flac out/demo-crushed.wav \
      --set input=18 --set ratio="All Buttons In" --set release=400
  korvex-render demo/korvex-demo.flac out/demo-glue.wav --preset "Gentle Glue" --set input=8
)";
}
} // namespace korvex::render

/*
 * Tests the render tool's front end without rendering any audio. parseArguments turns a list of
 * argument strings into Options, resolving relative file names against a given folder, or returns
 * an error text. setParameterFromText reads one value text into a parameter of a
 * KorvexAudioProcessor, and describeParameters lists every parameter. formatProgressBar builds the
 * text of the terminal progress bar. The parameter tests build a fresh processor for each case, so
 * no setting carries over from one case to the next.
 */
#include <gtest/gtest.h>

#include "ParameterText.h"
#include "Processor/KorvexAudioProcessor.h"
#include "RenderOptions.h"
#include "Renderer.h"

using namespace korvex;
using namespace korvex::render;

namespace
{
// Only a base for relative names: the expectations compare against cwd.getChildFile rather than
// the real working directory.
const juce::File cwd ("/tmp/korvex-cwd");

// Copies the literals into a juce::StringArray, which is the form parseArguments takes.
ParsedArguments parse (std::initializer_list<const char*> args)
{
    juce::StringArray a;
    for (auto* s : args)
        a.add (s);
    return parseArguments (a, cwd);
}
} // namespace

TEST (RenderArguments, EveryOptionReachesTheOptions)
{
    // Mixes the long and short spellings, "--opt=value" and "--opt value", and three --set
    // options, so that each form is shown to reach Options.
    const auto p = parse ({ "in.flac", "--set", "input=18", "-s", "ratio=All Buttons In", "--set=output=-3.5",
                            "--bits=32", "--sidechain", "/abs/sc.wav", "--force", "--overwrite", "--block", "100",
                            "-q", "--no-progress", "sub/out.wav" });
    ASSERT_TRUE (p.ok()) << p.error;
    const auto& o = p.options;
    EXPECT_EQ (o.action, Action::render);
    EXPECT_EQ (o.input, cwd.getChildFile ("in.flac"));
    EXPECT_EQ (o.output, cwd.getChildFile ("sub/out.wav"));
    // An absolute side-chain path is kept as given, not joined onto cwd.
    EXPECT_EQ (o.sideChain, juce::File ("/abs/sc.wav"));
    // Settings keep command-line order and their raw value text, such as "All Buttons In" and
    // "-3.5". The values are checked later by setParameterFromText, not here.
    ASSERT_EQ (o.settings.size(), 3u);
    EXPECT_EQ (o.settings[0], std::make_pair (juce::String ("input"), juce::String ("18")));
    EXPECT_EQ (o.settings[1], std::make_pair (juce::String ("ratio"), juce::String ("All Buttons In")));
    EXPECT_EQ (o.settings[2], std::make_pair (juce::String ("output"), juce::String ("-3.5")));
    EXPECT_EQ (o.bits, 32);
    EXPECT_EQ (o.blockSize, 100);
    EXPECT_TRUE (o.force && o.overwrite && o.quiet && o.noProgress);
}

TEST (RenderArguments, DefaultsAndDoubleDash)
{
    // After "--", a name starting with '-' counts as a file name, not as an option.
    const auto p = parse ({ "--", "-odd name.wav", "out.aiff" });
    ASSERT_TRUE (p.ok()) << p.error;
    EXPECT_EQ (p.options.input, cwd.getChildFile ("-odd name.wav"));
    // bits stays 0 when --bits is not given. The file tests show the output then keeping the
    // input's depth.
    EXPECT_EQ (p.options.bits, 0);
    EXPECT_EQ (p.options.blockSize, 512);
    EXPECT_FALSE (p.options.hasSideChain());
    EXPECT_FALSE (p.options.force || p.options.overwrite || p.options.quiet || p.options.noProgress);
}

TEST (RenderArguments, HelpListAndVersionAnswerDespiteOtherMistakes)
{
    // --help wins over an earlier unknown option and counts as success.
    EXPECT_EQ (parse ({ "--bogus", "--help" }).options.action, Action::help);
    EXPECT_TRUE (parse ({ "--bogus", "--help" }).ok());
    EXPECT_EQ (parse ({ "-l" }).options.action, Action::listParameters);
    EXPECT_EQ (parse ({ "-V" }).options.action, Action::version);
}

TEST (RenderArguments, MalformedCommandLinesAreRefused)
{
    struct Case
    {
        std::vector<const char*> args;
        const char* message;
    };
    // Each command line must fail, and its error must contain the message. Because the match is by
    // substring, some cases give only the start of a message, as "--block must be" does.
    const Case cases[] = {
        { {}, "no input and output files" },
        { { "in.wav" }, "no output file" },
        { { "a.wav", "b.wav", "c.wav" }, "too many file names" },
        { { "a.wav", "b.wav", "--bogus" }, "unknown option \"--bogus\"" },
        { { "a.wav", "b.wav", "-x" }, "unknown option \"-x\"" },
        { { "a.wav", "b.wav", "--set" }, "--set needs a value" },
        { { "a.wav", "b.wav", "--set", "input" }, "--set wants ID=VALUE" },
        { { "a.wav", "b.wav", "--set", "=5" }, "--set wants ID=VALUE" },
        { { "a.wav", "b.wav", "--bits", "20" }, "--bits must be 16, 24 or 32" },
        { { "a.wav", "b.wav", "--bits", "24bit" }, "--bits must be 16, 24 or 32" },
        { { "a.wav", "b.wav", "--block", "0" }, "--block must be a whole number from 1 to 65536" },
        { { "a.wav", "b.wav", "--block", "-5" }, "--block must be" },
        { { "a.wav", "b.wav", "--force=yes" }, "--force takes no value" },
        { { "a.wav", "b.wav", "--sidechain=" }, "--sidechain needs a file name" },
        { { "a.wav", "b.wav", "--preset" }, "--preset needs a value" },
        { { "a.wav", "b.wav", "--preset=" }, "--preset needs a preset name" },
        { { "a.wav", "b.wav", "-p", "A", "-p", "B" }, "--preset given twice" },
        { { "a.wav", "b.wav", "--list-presets=yes" }, "--list-presets takes no value" },
    };
    for (const auto& c : cases)
    {
        juce::StringArray a;
        for (auto* s : c.args)
            a.add (s);
        const auto p = parseArguments (a, cwd);
        EXPECT_FALSE (p.ok()) << a.joinIntoString (" ");
        // The command line and the full error go into the failure output, so a mismatch names its
        // case.
        EXPECT_TRUE (p.error.contains (c.message)) << a.joinIntoString (" ") << " -> " << p.error;
    }
}

// Parameter texts: what each kind accepts, read back as the raw value the audio path sees.
TEST (RenderParameterText, AcceptedTextsSetTheRawValue)
{
    struct Case
    {
        const char* id;
        const char* text;
        float raw;
    };
    // raw is the value in the parameter's own unit, not the normalised 0..1 value. A choice
    // accepts its name in any case or a whole index: "All Buttons In" gives 5 and "12:1" gives
    // index 3. Numbers may carry their unit, spaces around them or an exponent: "1e1" gives 10.
    const Case cases[] = {
        { "input", "18", 18.0f },          { "input", "18dB", 18.0f },        { "input", " -3.5 dB ", -3.5f },
        { "input", "-20", -20.0f },        { "input", "50", 50.0f },          { "input", "1e1", 10.0f },
        { "output", "-40", -40.0f },       { "attack", "0.2ms", 0.2f },       { "attack", "0.02", 0.02f },
        { "release", "1100", 1100.0f },    { "scCutoff", "86 Hz", 86.0f },    { "clipDrive", "12.5", 12.5f },
        { "ratio", "All Buttons In", 5 },  { "ratio", "all buttons in", 5 }, { "ratio", "12:1", 3 },
        { "ratio", "0", 0 },               { "ratio", "5", 5 },               { "power", "off", 0 },
        { "power", "ON", 1 },              { "clipOn", "0", 0 },              { "limit", "false", 0 },
        { "externalSc", "true", 1 },       { "externalSc", "yes", 1 },        { "externalSc", "1", 1 },
    };
    for (const auto& c : cases)
    {
        // A new processor each time, so a value left by one case can't make a later case pass.
        KorvexAudioProcessor processor;
        const auto error = setParameterFromText (processor, c.id, c.text);
        EXPECT_TRUE (error.isEmpty()) << c.id << "=" << c.text << ": " << error;
        // getRawParameterValue gives the atomic that processing reads, so this checks what the
        // audio path would see.
        EXPECT_NEAR (processor.parameterState.getRawParameterValue (c.id)->load(), c.raw, 1e-4f)
            << c.id << "=" << c.text;
    }
}

TEST (RenderParameterText, BadTextsAreRefusedAndChangeNothing)
{
    struct Case
    {
        const char* id;
        const char* text;
        const char* message;
    };
    // Refused texts include a unit that belongs to another parameter ("18 ms" for input), nan and
    // inf, values just past a range edge, and a choice index that is negative, fractional or one
    // past the last.
    const Case cases[] = {
        { "input", "", "input: no value given" },
        { "input", "abc", "is not a number" },
        { "input", "18x", "is not a number" },
        { "input", "18 ms", "is not a number" }, // another parameter's unit
        { "input", "nan", "is not a number" },
        { "input", "inf", "is not a number" },
        { "input", "60", "input: 60 is out of range (-20.0 to 50.0 dB)" },
        { "input", "-20.1", "out of range" },
        { "attack", "0.01", "out of range (0.020 to 0.800 ms)" },
        { "release", "20", "out of range (50 to 1100 ms)" },
        { "ratio", "3:1", "\"3:1\" is not one of \"2:1\", \"4:1\", \"8:1\", \"12:1\", \"20:1\", \"All Buttons In\"" },
        { "ratio", "6", "or an index 0 to 5" },
        { "ratio", "-1", "is not one of" },
        { "ratio", "2.5", "is not one of" },
        { "power", "maybe", "power: \"maybe\" is not a switch value" },
        { "clipOn", "2", "is not a switch value" },
    };
    for (const auto& c : cases)
    {
        KorvexAudioProcessor processor;
        // A null here would mean the id itself is unknown, and the case would check nothing, so
        // the test stops.
        auto* param = findParameter (processor, c.id);
        ASSERT_NE (param, nullptr) << c.id;
        // getValue is the normalised value. Comparing it before and after shows that a refused
        // text leaves the parameter untouched.
        const float before = param->getValue();
        const auto error = setParameterFromText (processor, c.id, c.text);
        EXPECT_TRUE (error.contains (c.message)) << c.id << "=" << c.text << " -> " << error;
        EXPECT_EQ (param->getValue(), before) << c.id << "=" << c.text;
    }
}

TEST (RenderParameterText, UnknownIdListsEveryValidId)
{
    KorvexAudioProcessor processor;
    // Ids are case-sensitive, as hosts and saved state use them.
    const auto error = setParameterFromText (processor, "Input", "3");
    EXPECT_TRUE (error.startsWith ("unknown parameter \"Input\"")) << error;
    // Every declared id must appear in the error, so the user sees the full list of valid ids.
    for (auto* id : KorvexAudioProcessor::parameterIds)
        EXPECT_TRUE (error.contains (id)) << id;
}

TEST (RenderParameterText, ListShowsRangesChoicesAndDefaults)
{
    KorvexAudioProcessor processor;
    const auto list = describeParameters (processor);
    EXPECT_TRUE (list.contains ("-20.0 to 50.0 dB")) << list;
    EXPECT_TRUE (list.contains ("5=\"All Buttons In\"")) << list;
    EXPECT_TRUE (list.contains ("0.800 ms")) << list;
    // trimEnd drops the final newline, so no empty last line is counted. Twelve lines means the
    // header plus one line per parameter.
    EXPECT_EQ (juce::StringArray::fromLines (list.trimEnd()).size(), 12); // header + eleven parameters
}

TEST (RenderProgress, BarShowsShareAndTime)
{
    // Nothing done gives an empty bar, 0%, and no time part when the third argument is 0.
    EXPECT_EQ (formatProgressBar (0, 100, 0.0, 10), "[----------]   0%");
    // The third argument acts as the sample rate: 48000 of 96000 samples fills 5 of 10 cells,
    // shows 50%, and shows 48000/48000 = 1.0 s of 96000/48000 = 2.0 s.
    EXPECT_EQ (formatProgressBar (48000, 96000, 48000.0, 10), "[#####-----]  50%  1.0 / 2.0 s");
    // A total of 0 gives a full bar and 100% rather than a division by zero.
    EXPECT_EQ (formatProgressBar (7, 0, 0.0, 4), "[####] 100%");
}

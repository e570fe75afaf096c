/*
 * Runs whole renders end to end. Each test writes input files into a TempFolder and calls
 * renderFile with Options, or runCli with command-line arguments. It then reads the output back
 * with readAudio and checks the exit code, the error text, the samples, and the summary's peaks,
 * gain reduction, clipper activity, notes and format names. The refusal cases (existing output,
 * the input as target, unwritable places, other sample rates) also check that no output or "_temp"
 * file is left behind. The last two tests run the command line itself and check what appears on
 * stdout and stderr.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "Renderer.h"

using namespace korvex;
using namespace korvex::render;
using namespace korvex::render::test;

namespace
{
constexpr double rate = 48000.0;

class RenderFiles : public ::testing::Test
{
protected:
    TempFolder folder;

    // Writes audio as a test input, 24-bit at 48 kHz unless told otherwise. A failed write is
    // reported, but the file is still returned.
    juce::File input (const juce::String& name, const juce::AudioBuffer<float>& audio, int bits = 24, double sr = rate)
    {
        const auto f = folder / name;
        EXPECT_TRUE (writeAudio (f, audio, sr, bits)) << name;
        return f;
    }

    // Sets only input, output and parameter settings, so everything else has its default; the
    // 512-sample block shows in the block count below.
    Options options (const juce::File& in, const juce::File& out, std::vector<std::pair<juce::String, juce::String>> settings = {})
    {
        Options o;
        o.input = in;
        o.output = out;
        o.settings = std::move (settings);
        return o;
    }

    int tempFilesLeft() const
    {
        // Counts leftovers from writing through a temporary file, which must be 0 after any run.
        return folder.dir.findChildFiles (juce::File::findFiles, false, "*_temp*").size();
    }
};
} // namespace

TEST_F (RenderFiles, InputGainDrivesTheCompressor)
{
    // A -6 dBFS sine pushed 18 dB would come out at +12 dBFS uncompressed; at 4:1 against the
    // fixed -12 dBFS threshold it settles around -6 dBFS. Clipper off, so only compression acts.
    const auto in = input ("sine.wav", sine (2, 48000, rate, 220.0, 0.5f));
    const auto out = folder / "out.wav";
    const auto outcome = renderFile (options (in, out, { { "input", "18" }, { "clipOn", "off" } }));
    ASSERT_EQ (outcome.exitCode, exitOk) << outcome.error;

    const auto result = readAudio (out);
    EXPECT_EQ (result.audio.getNumChannels(), 2);
    EXPECT_EQ (result.audio.getNumSamples(), 48000);
    EXPECT_EQ (result.sampleRate, rate);
    EXPECT_EQ (result.bits, 24);

    const auto& s = outcome.summary;
    EXPECT_NEAR (s.peakInputDb, -6.02f, 0.05f);
    // Traced: −6 + 18 = +12 dBFS, which is 24 dB over the −12 dBFS threshold. At 4:1 only 6 dB
    // remains above it, giving −6 dBFS and 18 dB of reduction, so more than 15 is expected.
    EXPECT_GT (s.maxGainReductionDb, 15.0f);
    EXPECT_GT (s.averageGainReductionDb(), 15.0f); // a steady sine: held nearly all the way
    EXPECT_LE (s.averageGainReductionDb(), s.maxGainReductionDb);

    // Once the attack has caught the first cycles, the level sits far below the +12 dBFS an
    // uncompressed render would reach.
    juce::AudioBuffer<float> settled (2, 24000);
    for (int ch = 0; ch < 2; ++ch)
        settled.copyFrom (ch, 0, result.audio, ch, 24000, 24000);
    EXPECT_LT (peakDb (settled), -3.0f);
    EXPECT_GT (peakDb (settled), -9.0f);
    // The first cycles overshoot before the attack catches them: the summary shows the
    // processor's peak, which the 24-bit file clips.
    EXPECT_GE (s.peakOutputDb, peakDb (result.audio) - 0.01f);
    // 48000 / 512 = 93.75 blocks, rounded up to 94, so the last block is partial.
    EXPECT_EQ (s.numBlocks, 94);                                 // 48000 / 512, rounded up
    EXPECT_NEAR (s.durationSeconds(), 1.0, 1e-9);
    // The summary echoes each setting with its unit and one decimal, and switches by name.
    EXPECT_EQ (s.settings.joinIntoString (", "), "input 18.0 dB, clipOn Off");
}

TEST_F (RenderFiles, PowerOffCopiesEveryFormatSampleForSample)
{
    // With the chain bypassed the file must come back unchanged: catches channel order, block
    // edges (an odd length and block size) and bit-depth handling of each format.
    struct Case
    {
        const char* name;
        int bits;
    };
    // Each format at the depths it is checked in; 32-bit WAV is float, as isFloat shows.
    const Case cases[] = { { "a.wav", 16 }, { "b.wav", 24 }, { "c.wav", 32 }, { "d.aiff", 24 }, { "e.flac", 16 }, { "f.flac", 24 } };
    for (const auto& c : cases)
    {
        // 4801 samples in blocks of 100 is 48 full blocks and a final block of one sample.
        auto audio = sine (2, 4801, rate, 330.0, 0.7f);
        const auto in = input (c.name, audio, c.bits);
        const auto original = readAudio (in);
        const auto out = folder / (juce::String ("out-") + c.name);

        auto o = options (in, out, { { "power", "off" } });
        o.blockSize = 100;
        const auto outcome = renderFile (o);
        ASSERT_EQ (outcome.exitCode, exitOk) << c.name << ": " << outcome.error;

        const auto result = readAudio (out);
        EXPECT_EQ (result.bits, c.bits) << c.name;
        EXPECT_EQ (result.isFloat, original.isFloat) << c.name;
        EXPECT_EQ (result.formatName, original.formatName) << c.name;
        ASSERT_EQ (result.audio.getNumSamples(), 4801) << c.name;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 4801; ++i)
                ASSERT_EQ (result.audio.getSample (ch, i), original.audio.getSample (ch, i)) << c.name << " ch " << ch << " i " << i;
        EXPECT_EQ (outcome.summary.maxGainReductionDb, 0.0f);
        // Peaks match too, since power off processes nothing.
        EXPECT_NEAR (outcome.summary.peakOutputDb, outcome.summary.peakInputDb, 1e-5f);
    }
}

TEST_F (RenderFiles, BitsOptionAndFormatFallbacks)
{
    const auto in24 = input ("in24.wav", sine (1, 2000, rate, 100.0, 0.5f), 24);
    const auto in32 = input ("in32.wav", sine (1, 2000, rate, 100.0, 0.5f), 32);

    auto o = options (in24, folder / "float.wav");
    // --bits 32 gives a float WAV.
    o.bits = 32;
    ASSERT_EQ (renderFile (o).exitCode, exitOk);
    EXPECT_TRUE (readAudio (folder / "float.wav").isFloat);
    EXPECT_EQ (readAudio (folder / "float.wav").audio.getNumChannels(), 1); // mono stays mono

    o = options (in24, folder / "small.flac");
    o.bits = 16;
    ASSERT_EQ (renderFile (o).exitCode, exitOk);
    EXPECT_EQ (readAudio (folder / "small.flac").bits, 16);

    // Float input to FLAC: the nearest depth FLAC has, with a note saying so.
    const auto fallback = renderFile (options (in32, folder / "from-float.flac"));
    ASSERT_EQ (fallback.exitCode, exitOk) << fallback.error;
    EXPECT_EQ (readAudio (folder / "from-float.flac").bits, 24);
    EXPECT_TRUE (fallback.summary.notes.joinIntoString ("|").contains ("wrote 24-bit"));
    EXPECT_EQ (fallback.summary.outputFormat, "FLAC 24-bit");
    EXPECT_EQ (fallback.summary.inputFormat, "WAV 32-bit float");

    // Asking for what the format cannot hold is a usage error, and nothing is written.
    o = options (in24, folder / "nope.flac");
    o.bits = 32;
    const auto refused = renderFile (o);
    EXPECT_EQ (refused.exitCode, exitUsage);
    EXPECT_TRUE (refused.error.contains ("32-bit float needs a .wav output")) << refused.error;
    EXPECT_FALSE ((folder / "nope.flac").exists());
}

TEST_F (RenderFiles, ClippedIntegerOutputIsReported)
{
    // Output gain past full scale with the clipper off: the 24-bit file clips, and says so.
    const auto in = input ("loud.wav", sine (2, 4800, rate, 200.0, 0.25f));
    const auto outcome = renderFile (options (in, folder / "hot.wav", { { "output", "24" }, { "clipOn", "off" } }));
    ASSERT_EQ (outcome.exitCode, exitOk);
    EXPECT_GT (outcome.summary.peakOutputDb, 0.0f);
    EXPECT_TRUE (outcome.summary.notes.joinIntoString ("|").contains ("clipped in the 24-bit file; --bits 32 keeps them"));
}

TEST_F (RenderFiles, ClipperActivityIsSummarised)
{
    const auto in = input ("drive.wav", sine (2, 24000, rate, 150.0, 0.9f));
    struct Case
    {
        std::vector<std::pair<juce::String, juce::String>> settings;
        bool expectActive;
    };
    const Case cases[] = {
        { { { "clipDrive", "18" } }, true },                          // ceiling mode, driven hard
        { { { "clipDrive", "18" }, { "limit", "off" } }, true },      // soft mode
        { { { "clipDrive", "18" }, { "clipOn", "off" } }, false },    // clipper out: feed is 0
    };
    // Numbers the outputs clip0.wav, clip1.wav and clip2.wav, so no case meets an existing file.
    int n = 0;
    for (const auto& c : cases)
    {
        const auto outcome = renderFile (options (in, folder / ("clip" + juce::String (n++) + ".wav"), c.settings));
        ASSERT_EQ (outcome.exitCode, exitOk) << outcome.error;
        const auto& s = outcome.summary;
        if (c.expectActive)
        {
            // Strong drive must leave the clipper working in more than half of the blocks.
            EXPECT_GT (s.maxClipperActivity, 0.5f);
            EXPECT_GT (s.clipperActiveBlocks, s.numBlocks / 2);
        }
        else
        {
            EXPECT_EQ (s.maxClipperActivity, 0.0f);
            EXPECT_EQ (s.clipperActiveBlocks, 0);
        }
        EXPECT_LE (s.clipperActiveBlocks, s.numBlocks);
    }
}

TEST_F (RenderFiles, SideChainFileDrivesTheDetector)
{
    // The main signal alone (-30 dBFS) never reaches the threshold; a loud mono side chain
    // half its length compresses both channels while it plays.
    const auto main = input ("main.wav", sine (2, 14400, rate, 440.0, 0.0316f));
    const auto sc = input ("sc.wav", sine (1, 4800, rate, 100.0, 1.0f));

    auto o = options (main, folder / "ducked.wav");
    o.sideChain = sc;
    const auto ducked = renderFile (o);
    ASSERT_EQ (ducked.exitCode, exitOk) << ducked.error;
    EXPECT_GT (ducked.summary.maxGainReductionDb, 5.0f);
    // Giving a side-chain file switches externalSc on unless the user set it.
    EXPECT_TRUE (ducked.summary.notes.joinIntoString ("|").contains ("externalSc switched on"));

    const auto result = readAudio (folder / "ducked.wav");
    ASSERT_EQ (result.audio.getNumSamples(), 14400);
    // Both channels quieter while the side chain plays than once it has stopped and the
    // 50 ms release has run out (from 0.25 s on).
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LT (result.audio.getMagnitude (ch, 2400, 2400) * 2.0f, result.audio.getMagnitude (ch, 12000, 2400)) << ch;

    // The user's own externalSc setting wins over the default of switching it on.
    auto off = options (main, folder / "not-ducked.wav", { { "externalSc", "off" } });
    off.sideChain = sc;
    const auto plain = renderFile (off);
    ASSERT_EQ (plain.exitCode, exitOk);
    // With externalSc off, the −30 dBFS input alone never reaches the threshold.
    EXPECT_EQ (plain.summary.maxGainReductionDb, 0.0f);

    // Without a side-chain file, externalSc on leaves the detector on the input, with a note.
    const auto noFile = renderFile (options (main, folder / "no-sc.wav", { { "externalSc", "on" } }));
    ASSERT_EQ (noFile.exitCode, exitOk);
    EXPECT_EQ (noFile.summary.maxGainReductionDb, 0.0f);
    EXPECT_TRUE (noFile.summary.notes.joinIntoString ("|").contains ("no --sidechain file"));
}

TEST_F (RenderFiles, SideChainAtAnotherRateIsRefused)
{
    const auto main = input ("main.wav", sine (2, 4800, rate, 440.0, 0.1f));
    // 4410 samples at 44.1 kHz against a 48 kHz main input: the rates differ, so the render is
    // refused.
    const auto sc = input ("sc44.wav", sine (1, 4410, 44100.0, 100.0, 1.0f), 24, 44100.0);
    auto o = options (main, folder / "out.wav");
    o.sideChain = sc;
    const auto outcome = renderFile (o);
    EXPECT_EQ (outcome.exitCode, exitIoError);
    EXPECT_TRUE (outcome.error.contains ("44100 Hz")) << outcome.error;
    // Refused before any output is created.
    EXPECT_FALSE ((folder / "out.wav").exists());
}

TEST_F (RenderFiles, NeverWritesOntoTheInputUnlessAsked)
{
    const auto in = input ("take.wav", sine (2, 4800, rate, 220.0, 0.5f));
    juce::MemoryBlock before;
    in.loadFileAsData (before);

    // Any spelling of the same file counts, including through a symlink.
    folder.dir.getChildFile ("sub").createDirectory();
    in.createSymbolicLink (folder / "link.wav", true);
    // The same path, a path through "sub/..", and a symlink all lead to the input, and each must
    // be refused.
    for (const auto& target : { in, folder.dir.getChildFile ("sub/../take.wav"), folder / "link.wav" })
    {
        const auto refused = renderFile (options (in, target, { { "input", "18" } }));
        EXPECT_EQ (refused.exitCode, exitUsage) << target.getFullPathName();
        EXPECT_TRUE (refused.error.contains ("refusing to write onto the input file")) << refused.error;
        EXPECT_TRUE (refused.error.contains ("--overwrite")) << refused.error;
    }
    // --force is about other existing files, not the input.
    auto forced = options (in, in, { { "input", "18" } });
    forced.force = true;
    // force is set, yet writing onto the input is still refused.
    EXPECT_EQ (renderFile (forced).exitCode, exitUsage);

    juce::MemoryBlock after;
    in.loadFileAsData (after);
    // The refused runs left the input's bytes untouched.
    EXPECT_EQ (before, after);

    auto allowed = options (in, in, { { "input", "18" } });
    // Only --overwrite allows writing onto the input. The result replaces it, and no temporary
    // file is left.
    allowed.overwrite = true;
    const auto outcome = renderFile (allowed);
    ASSERT_EQ (outcome.exitCode, exitOk) << outcome.error;
    in.loadFileAsData (after);
    EXPECT_NE (before, after);
    EXPECT_EQ (readAudio (in).audio.getNumSamples(), 4800);
    EXPECT_EQ (tempFilesLeft(), 0);
}

TEST_F (RenderFiles, ExistingOutputNeedsForce)
{
    const auto in = input ("in.wav", sine (2, 4800, rate, 220.0, 0.5f));
    const auto out = folder / "out.wav";
    // Text that isn't audio; it must survive the refused run unchanged.
    out.replaceWithText ("precious");

    const auto refused = renderFile (options (in, out));
    EXPECT_EQ (refused.exitCode, exitUsage);
    EXPECT_TRUE (refused.error.contains ("already exists; add --force")) << refused.error;
    EXPECT_EQ (out.loadFileAsString(), "precious");

    auto o = options (in, out);
    o.force = true;
    ASSERT_EQ (renderFile (o).exitCode, exitOk);
    EXPECT_EQ (readAudio (out).audio.getNumSamples(), 4800);
}

TEST_F (RenderFiles, UnwritableOutputIsAnIoError)
{
    const auto in = input ("in.wav", sine (2, 4800, rate, 220.0, 0.5f));

    // A missing folder is an I/O error (exit 1 on the command line), not a usage error.
    const auto missingFolder = renderFile (options (in, folder / "no-such-folder/out.wav"));
    EXPECT_EQ (missingFolder.exitCode, exitIoError);
    EXPECT_TRUE (missingFolder.error.contains ("does not exist")) << missingFolder.error;

    (folder / "adir.wav").createDirectory();
    const auto isFolder = renderFile (options (in, folder / "adir.wav"));
    EXPECT_EQ (isFolder.exitCode, exitIoError);
    EXPECT_TRUE (isFolder.error.contains ("is a folder")) << isFolder.error;

    // A folder nobody may create files in, not even root.
    const auto procfs = renderFile (options (in, juce::File ("/proc/korvex-render-test.wav")));
    EXPECT_EQ (procfs.exitCode, exitIoError);
    EXPECT_TRUE (procfs.error.startsWith ("cannot write")) << procfs.error;

}

TEST_F (RenderFiles, PermissionProblemsAreIoErrors)
{
    const auto in = input ("in.wav", sine (2, 4800, rate, 220.0, 0.5f));
    // Permission bits don't stop root, so the cases below would pass for the wrong reason.
    if (runningAsRoot())
        GTEST_SKIP() << "root reads and writes regardless of permissions; these cases need a normal user";

    const auto hidden = input ("hidden.wav", sine (2, 4800, rate, 220.0, 0.5f));
    ::chmod (hidden.getFullPathName().toRawUTF8(), 0);
    const auto unreadable = renderFile (options (hidden, folder / "from-hidden.wav"));
    EXPECT_EQ (unreadable.exitCode, exitIoError);
    EXPECT_TRUE (unreadable.error.contains ("cannot open the input file")) << unreadable.error;

    const auto locked = folder / "locked";
    locked.createDirectory();
    ::chmod (locked.getFullPathName().toRawUTF8(), 0555);
    const auto readOnly = renderFile (options (in, locked.getChildFile ("out.wav")));
    EXPECT_EQ (readOnly.exitCode, exitIoError);
    EXPECT_TRUE (readOnly.error.startsWith ("cannot write")) << readOnly.error;
    EXPECT_EQ (locked.getNumberOfChildFiles (juce::File::findFiles), 0);
}

// End to end through the command line: exit codes and the messages a user sees.
TEST_F (RenderFiles, CommandLineExitCodesAndMessages)
{
    input ("in.wav", sine (2, 4800, rate, 220.0, 0.5f));
    (folder / "text.wav").replaceWithText ("not audio at all");
    (folder / "exists.wav").replaceWithText ("x");
    input ("quad.wav", sine (4, 480, rate, 220.0, 0.5f));

    struct Case
    {
        std::vector<const char*> args;
        int code;
        const char* message; // in stderr
    };
    // Exit code 0 is success, 2 a usage error and 1 an I/O error. Usage checks come first:
    // "missing.wav" with a bad value gives 2, because values are checked before files are looked
    // for.
    const Case cases[] = {
        { { "in.wav", "out.wav", "--set", "input=18", "--set", "ratio=All Buttons In" }, 0, "" },
        { { "--help" }, 0, "" },
        { {}, 2, "Try 'korvex-render --help'" },
        { { "in.wav", "o1.wav", "--set", "gain=3" }, 2, "unknown parameter \"gain\"; valid ids: input, output" },
        { { "in.wav", "o2.wav", "--set", "input=loud" }, 2, "input: \"loud\" is not a number" },
        { { "in.wav", "o3.wav", "--set", "release=5000" }, 2, "out of range" },
        { { "missing.wav", "o4.wav", "--set", "input=abc" }, 2, "not a number" }, // values checked first
        { { "in.wav", "o5.mp3" }, 2, "use a .wav, .aif, .aiff or .flac name" },
        { { "in.wav", "exists.wav" }, 2, "already exists; add --force" },
        { { "in.wav", "in.wav" }, 2, "refusing to write onto the input file" },
        { { "missing.wav", "o6.wav" }, 1, "cannot find the input file \"missing.wav\"" },
        { { "text.wav", "o7.wav" }, 1, "not a WAV, AIFF or FLAC file" },
        { { "in.wav", "o8.wav", "-c", "nosc.wav" }, 1, "cannot find the side-chain file" },
        { { "in.wav", "nodir/o9.wav" }, 1, "does not exist" },
        { { "quad.wav", "o10.wav" }, 1, "has 4 channels; Korvex processes mono or stereo" },
        { { "in.wav", "o11.wav", "-c", "quad.wav" }, 1, "the side-chain file \"quad.wav\" has 4 channels" },
    };
    const auto cwdBefore = juce::File::getCurrentWorkingDirectory();
    // Only EXPECT is used inside the loop, so the line below that restores the old folder is
    // always reached.
    folder.dir.setAsCurrentWorkingDirectory(); // messages name files relative to here
    for (const auto& c : cases)
    {
        juce::StringArray a;
        for (auto* s : c.args)
            a.add (s);
        const auto r = runCli (a, folder.dir);
        EXPECT_EQ (r.code, c.code) << a.joinIntoString (" ") << "\n" << r.err;
        EXPECT_NE (r.err.find (c.message), std::string::npos) << a.joinIntoString (" ") << "\n" << r.err;
        // A failed run prints nothing on stdout; its message goes to stderr.
        if (c.code != 0)
        {
            EXPECT_TRUE (r.out.empty()) << a.joinIntoString (" ");
        }
    }
    cwdBefore.setAsCurrentWorkingDirectory();

    // o9.wav is left out because its folder doesn't exist. exists.wav must still hold its original
    // text.
    for (auto* name : { "o1.wav", "o2.wav", "o3.wav", "o4.wav", "o5.mp3", "o6.wav", "o7.wav", "o8.wav", "o10.wav", "o11.wav" })
        EXPECT_FALSE ((folder / name).exists()) << name;
    EXPECT_EQ ((folder / "exists.wav").loadFileAsString(), "x");
}

TEST_F (RenderFiles, SummaryOnStdoutAndProgressOnlyOnATerminal)
{
    input ("in.wav", sine (2, 48000, rate, 220.0, 0.5f));

    // With the last argument false, no progress bar is drawn and stderr stays empty; the summary
    // goes to stdout.
    const auto plain = runCli ({ "in.wav", "a.wav", "--set", "input=18" }, folder.dir, false);
    ASSERT_EQ (plain.code, 0) << plain.err;
    EXPECT_TRUE (plain.err.empty()) << plain.err;
    for (auto* label : { "peak input", "peak output", "gain reduction", "clipper", "1.00 s, 48000 Hz, stereo",
                         "WAV 24-bit -> WAV 24-bit", "input 18.0 dB" })
        EXPECT_NE (plain.out.find (label), std::string::npos) << label << "\n" << plain.out;

    // With true, the progress bar, which ends at 100%, goes to stderr, and stdout gets no bar
    // characters.
    const auto terminal = runCli ({ "in.wav", "b.wav" }, folder.dir, true);
    ASSERT_EQ (terminal.code, 0);
    EXPECT_NE (terminal.err.find ("100%"), std::string::npos) << terminal.err;
    EXPECT_EQ (terminal.out.find ("["), std::string::npos); // the bar never goes to stdout

    // -q with --no-progress silences both streams, even when progress would be shown.
    const auto quiet = runCli ({ "in.wav", "c.wav", "-q", "--no-progress" }, folder.dir, true);
    ASSERT_EQ (quiet.code, 0);
    EXPECT_TRUE (quiet.out.empty() && quiet.err.empty());
}

// Damaged, cut-short and lying input files: each is refused with exit 1 and a message that says
// what is wrong, nothing is written, and --allow-truncated renders exactly what is there.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "Renderer.h"

#include <functional>

using namespace korvex::render;
using namespace korvex::render::test;

namespace
{
// Every generated input here is at 48 kHz.
constexpr double rate = 48000.0;

// The whole file as bytes, so that headers can be patched or the file cut short.
juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock b;
    f.loadFileAsData (b);
    return b;
}

// Offset of a RIFF/AIFF chunk's 4-byte tag, or -1.
int chunkAt (const juce::MemoryBlock& b, const char* tag)
{
    // Scanning starts at 12, past the 12-byte RIFF/WAVE or FORM header. It returns the first
    // offset where the four tag bytes match, without walking chunk sizes.
    const auto* d = static_cast<const char*> (b.getData());
    for (size_t i = 12; i + 4 <= b.getSize(); ++i)
        if (std::memcmp (d + i, tag, 4) == 0)
            return (int) i;
    return -1;
}

// Writes v little-endian (lowest byte first) at byte offset at, as WAV header fields are stored.
// putLE16 does the same for two bytes.
void putLE32 (juce::MemoryBlock& b, int at, juce::uint32 v) { for (int i = 0; i < 4; ++i) static_cast<juce::uint8*> (b.getData())[at + i] = (juce::uint8) (v >> (8 * i)); }
void putLE16 (juce::MemoryBlock& b, int at, juce::uint16 v) { for (int i = 0; i < 2; ++i) static_cast<juce::uint8*> (b.getData())[at + i] = (juce::uint8) (v >> (8 * i)); }

class RenderDamagedInput : public ::testing::Test
{
protected:
    TempFolder folder;

    // Two seconds of 16-bit stereo WAV: 384,000 bytes of samples.
    juce::MemoryBlock wav2s()
    {
        const auto f = folder / "source.wav";
        // 96000 frames at 48 kHz is two seconds. Each damage is applied to a fresh copy of these
        // bytes.
        EXPECT_TRUE (writeAudio (f, sine (2, 96000, rate, 330.0, 0.5f), rate, 16));
        auto b = bytesOf (f);
        // The generated file is removed so that the folder holds only the files a test saves.
        f.deleteFile();
        return b;
    }

    juce::File save (const juce::String& name, const juce::MemoryBlock& b)
    {
        const auto f = folder / name;
        if (b.isEmpty())
            f.create(); // replaceWithData deletes the file for no data
        else
            f.replaceWithData (b.getData(), b.getSize());
        return f;
    }

    // Output always goes to out.wav in the folder, which is the name expectNothingWritten checks.
    RenderOutcome render (const juce::File& in, bool allowTruncated, const juce::File& sideChain = {})
    {
        Options o;
        o.input = in;
        o.output = folder / "out.wav";
        o.sideChain = sideChain;
        o.allowTruncated = allowTruncated;
        return renderFile (o);
    }

    // Nothing but the inputs in the folder: no output, no temporary file.
    void expectNothingWritten()
    {
        EXPECT_FALSE ((folder / "out.wav").exists());
        // Any file whose name contains "_temp" counts as a leftover temporary output.
        EXPECT_EQ (folder.dir.findChildFiles (juce::File::findFiles, false, "*_temp*").size(), 0);
    }
};

// One way of spoiling the two-second WAV. For readable, -1 means the file is refused even with
// --allow-truncated. Any other negative value, such as -2, means the expected count is worked out
// from the bytes actually present.
struct Damage
{
    const char* name;
    std::function<juce::MemoryBlock (juce::MemoryBlock)> apply; // applied to wav2s()
    const char* message;                                        // part of the error
    juce::int64 readable;                                       // samples --allow-truncated renders; -1: refused even then
};

// Lets googletest print a case by its name instead of dumping the struct's bytes.
void PrintTo (const Damage& d, std::ostream* os) { *os << d.name; }

std::vector<Damage> damages()
{
    // Overwrites the data chunk's size field, which follows its 4-byte tag.
    const auto dataSize = [] (juce::uint32 size) { return [size] (juce::MemoryBlock b) { putLE32 (b, chunkAt (b, "data") + 4, size); return b; }; };
    const auto fmtField = [] (int offset, juce::uint32 value, int bytes)
    {
        return [=] (juce::MemoryBlock b)
        {
            // A chunk body starts 8 bytes after its tag, past the tag and the size field. In a WAV
            // fmt chunk, offset 2 holds the 16-bit channel count and offset 4 the 32-bit sample
            // rate, as the cases below use them.
            const int at = chunkAt (b, "fmt ") + 8 + offset;
            if (bytes == 2) putLE16 (b, at, (juce::uint16) value); else putLE32 (b, at, value);
            return b;
        };
    };
    return {
        { "data size claims 100 MB", dataSize (100000000u), "ends early: its header states 520.83 s", 96000 },
        { "data size 0xffffffff", dataSize (0xffffffffu), "ends early", 96000 },
        { "cut in the middle", [] (juce::MemoryBlock b) { b.setSize (b.getSize() / 2); return b; }, "ends early", -2 },
        { "cut inside the last frame", [] (juce::MemoryBlock b) { b.setSize (b.getSize() - 3); return b; }, "holds 2.00 s (95999 samples)", 95999 },
        { "header only", [] (juce::MemoryBlock b) { b.setSize ((size_t) chunkAt (b, "data") + 8); return b; }, "holds 0.00 s (0 samples)", 0 },
        { "65535 channels", fmtField (2, 65535, 2), "has 65535 channels", -1 },
        { "no channels", fmtField (2, 0, 2), "", -1 },
        { "rate 0", fmtField (4, 0, 4), "", -1 },
        { "rate 1 Hz", fmtField (4, 1, 4), "sample rate of 1 Hz", -1 },
        { "rate 1 mhz", fmtField (4, 1000000u, 4), "sample rate of 1000000 Hz", -1 },
        { "rate 4 ghz", fmtField (4, 0xffffffffu, 4), "", -1 },
        { "wrong header", [] (juce::MemoryBlock b) { std::memcpy (b.getData(), "RIFX", 4); return b; }, "not a WAV, AIFF or FLAC file", -1 },
        { "empty", [] (juce::MemoryBlock) { return juce::MemoryBlock(); }, "is empty", -1 },
    };
}

class RenderDamagedWav : public RenderDamagedInput, public ::testing::WithParamInterface<Damage>
{
};
} // namespace

TEST_P (RenderDamagedWav, RefusedWithAReasonAndNothingWritten)
{
    const auto& d = GetParam();
    // Saved as in.wav, so every error must name that file.
    const auto in = save ("in.wav", d.apply (wav2s()));

    const auto refused = render (in, false);
    EXPECT_EQ (refused.exitCode, exitIoError);
    EXPECT_TRUE (refused.error.contains (d.message)) << refused.error;
    EXPECT_TRUE (refused.error.contains ("in.wav")) << refused.error;
    expectNothingWritten();

    const auto allowed = render (in, true);
    // Cases that stay refused even when the user accepts a partial render.
    if (d.readable == -1)
    {
        EXPECT_EQ (allowed.exitCode, exitIoError) << "refused even when asked for what can be read";
        expectNothingWritten();
        return;
    }
    ASSERT_EQ (allowed.exitCode, exitOk) << allowed.error;
    const auto out = readAudio (folder / "out.wav");
    // For a -2 case, the bytes after the data chunk's 8-byte header divided by 4 bytes per frame
    // give the number of whole frames present.
    const auto expected = d.readable >= 0 ? d.readable : (juce::int64) ((bytesOf (in).getSize() - (size_t) chunkAt (bytesOf (in), "data") - 8) / 4);
    EXPECT_EQ (out.audio.getNumSamples(), expected);
    EXPECT_EQ (allowed.summary.numSamples, expected);
    // A partial render must say so in the summary notes.
    EXPECT_TRUE (allowed.summary.notes.joinIntoString ("\n").contains ("rendered what could be read"));
    EXPECT_EQ (folder.dir.findChildFiles (juce::File::findFiles, false, "*_temp*").size(), 0);
}

INSTANTIATE_TEST_SUITE_P (Cases, RenderDamagedWav, ::testing::ValuesIn (damages()),
                          [] (const auto& info)
                          {
                              // Keeps lowercase letters, digits and spaces, then turns spaces into
                              // underscores. For example, "data size claims 100 MB" becomes
                              // "data_size_claims_100_".
                              return juce::String (info.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789 ")
                                  .replaceCharacter (' ', '_').toStdString();
                          });

// The demo clip cut to its first 10,000 bytes (less than one FLAC frame) and to 200,000.
TEST_F (RenderDamagedInput, TruncatedFlacIsRefusedOrRenderedAsFarAsItGoes)
{
    // The demo clip's header states 8 s (384000 samples), the figure every cut must be reported
    // against.
    const juce::File demo (KORVEX_SOURCE_DIR "/demo/korvex-demo.flac");
    const auto whole = bytesOf (demo);
    ASSERT_GT (whole.getSize(), 200000u);

    for (const size_t cut : { (size_t) 10000, (size_t) 200000 })
    {
        SCOPED_TRACE (cut);
        // The first cut bytes of the clip.
        const auto in = save ("cut.flac", juce::MemoryBlock (whole.getData(), cut));

        const auto refused = render (in, false);
        EXPECT_EQ (refused.exitCode, exitIoError);
        EXPECT_TRUE (refused.error.contains ("ends early: its header states 8.00 s (384000 samples)")) << refused.error;
        EXPECT_TRUE (refused.error.contains ("--allow-truncated")) << refused.error;
        expectNothingWritten();

        const auto allowed = render (in, true);
        ASSERT_EQ (allowed.exitCode, exitOk) << allowed.error;
        const auto out = readAudio (folder / "out.wav");
        EXPECT_EQ (out.audio.getNumSamples(), allowed.summary.numSamples);
        // For the 200000-byte cut this means under 100000 samples, far short of the 384000 the
        // header claims, so no silence was added to fill the gap.
        EXPECT_LT (out.audio.getNumSamples(), (int) (cut / 2)); // no padding: well under a sample per two bytes
        if (cut == 200000)
        {
            // More than 24000 samples is more than half a second decoded.
            EXPECT_GT (out.audio.getNumSamples(), 24000);
            // What is rendered is the clip itself to its last sample, not padding.
            EXPECT_GT (out.audio.getMagnitude (0, out.audio.getNumSamples() - 100, 100), 0.01f);
        }
        (folder / "out.wav").deleteFile();
    }
}

TEST_F (RenderDamagedInput, CutAiffIsRefused)
{
    const auto f = folder / "in.aiff";
    ASSERT_TRUE (writeAudio (f, sine (1, 48000, rate, 220.0, 0.5f), rate, 24));
    auto bytes = bytesOf (f);
    // One second of 24-bit mono is 3 bytes per sample. Removing 30000 bytes removes 10000 samples,
    // leaving 38000, which is 0.79 s as the message states.
    bytes.setSize (bytes.getSize() - 30000);
    f.replaceWithData (bytes.getData(), bytes.getSize());

    const auto refused = render (f, false);
    EXPECT_EQ (refused.exitCode, exitIoError);
    EXPECT_TRUE (refused.error.contains ("ends early: its header states 1.00 s (48000 samples) but it holds 0.79 s (38000 samples)"))
        << refused.error;
    expectNothingWritten();
}

// A cut side-chain file: refused; with --allow-truncated the input is rendered whole and the
// detector hears silence after the side chain's end.
TEST_F (RenderDamagedInput, CutSideChainFile)
{
    const auto in = save ("in.wav", wav2s());
    auto sc = wav2s();
    // Cutting from the end keeps the header: 384000 − 200000 = 184000 sample bytes, or 46000
    // frames of the 96000 the header claims.
    sc.setSize (sc.getSize() - 200000);
    const auto scFile = save ("sc.wav", sc);

    const auto refused = render (in, false, scFile);
    EXPECT_EQ (refused.exitCode, exitIoError);
    EXPECT_TRUE (refused.error.contains ("side-chain file")) << refused.error;
    EXPECT_TRUE (refused.error.contains ("sc.wav\" ends early")) << refused.error;
    expectNothingWritten();

    const auto allowed = render (in, true, scFile);
    ASSERT_EQ (allowed.exitCode, exitOk) << allowed.error;
    // The main input's 96000 samples are all rendered, even though the side chain runs out
    // earlier.
    EXPECT_EQ (readAudio (folder / "out.wav").audio.getNumSamples(), 96000);
    EXPECT_TRUE (allowed.summary.notes.joinIntoString ("\n").contains ("side-chain")) << allowed.summary.notes.joinIntoString ("\n");
}

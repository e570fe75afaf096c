/*
 * Renders one audio file through the compressor processor and reports what happened. renderFile
 * applies the preset and --set values before touching any file, then opens and measures the input
 * and optional side-chain file and settles the output depth and overwrite rules. Next it fixes the
 * processor's bus layout and block size, and streams blocks from the readers through processBlock
 * into a writer on a temporary file, which replaces the target only after the last block. Meter
 * readings taken after each block fill a RenderSummary, which formatSummary turns into the printed
 * report; formatProgressBar draws the optional progress line.
 */
#include "Renderer.h"

#include "FactoryPresets.h"
#include "InputCheck.h"
#include "ParameterText.h"
#include "Processor/KorvexAudioProcessor.h"
#include "TemporaryFileGuard.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <sys/stat.h>

namespace korvex::render
{
namespace
{
// Paths under the current directory are shown relative to it and all others in full, so messages
// stay short for the common case.
juce::String displayPath (const juce::File& file)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    if (file.isAChildOf (cwd))
        return file.getRelativePathFrom (cwd);
    return file.getFullPathName();
}

// Strips a trailing " file" from the format name, so a name such as "WAV file" with 24 bits gives
// "WAV 24-bit" and with float data "WAV 32-bit float".
juce::String formatLabel (const juce::String& formatName, int bits, bool isFloat)
{
    auto name = formatName.upToFirstOccurrenceOf (" file", false, true);
    return name + " " + juce::String (bits) + "-bit" + (isFloat ? " float" : "");
}

// Same file on disk, whatever the spelling of the path (symlinks, "..", hard links).
bool isSameFile (const juce::File& a, const juce::File& b)
{
    // Equal paths match without touching the disk. Otherwise both paths must stat successfully, so
    // an output that does not exist yet is never the same file. Device plus inode identifies one
    // file across symlinks, ".." and hard links.
    if (a == b)
        return true;

    struct stat sa {}, sb {};
    if (::stat (a.getFullPathName().toRawUTF8(), &sa) != 0 || ::stat (b.getFullPathName().toRawUTF8(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Builds an outcome that carries only an exit code and message, so callers can return it straight
// away.
RenderOutcome failWith (int code, const juce::String& message)
{
    RenderOutcome outcome;
    outcome.exitCode = code;
    outcome.error = message;
    return outcome;
}

// Sample rates the renderer takes. Below 8 kHz the side-chain filter's highest cutoff
// (500 Hz) and the processor's fixed time constants no longer mean what they say; above
// 768 kHz nothing is recorded.
constexpr double minSampleRate = 8000.0, maxSampleRate = 768000.0;

// Whole rates print without decimals, so 44100.0 gives "44100" and 22050.5 gives "22050.500". The
// magnitude bound keeps the int64 cast in range, and NaN fails the equality and takes the decimal
// form.
juce::String rateText (double rate)
{
    if (std::abs (rate) < 1.0e12 && rate == std::floor (rate))
        return juce::String ((juce::int64) rate);
    return juce::String (rate, 3);
}

// Example: 88200 samples at 44100 Hz gives "2.00 s (88200 samples)".
juce::String secondsText (juce::int64 samples, double sampleRate)
{
    return juce::String ((double) samples / sampleRate, 2) + " s (" + juce::String (samples) + " samples)";
}

// An input file opened for reading, with what it really holds.
struct OpenedInput
{
    // Holds the reader; the stream pointer below stays valid only while this reader exists.
    std::unique_ptr<juce::AudioFormatReader> reader;
    WatchedInputStream* stream = nullptr; // owned by reader
    // stated is the length the header claims and readable what could actually be read; usable()
    // takes the smaller.
    InputExtent extent;
    juce::String problem; // why the file is shorter than stated (cut short, damaged); empty if complete

    // Samples to render from this file.
    juce::int64 usable() const { return juce::jmin (extent.stated, extent.readable); }
};

// Opens an audio file for reading, or explains why it cannot.
OpenedInput openReader (juce::AudioFormatManager& formats, const juce::File& file, const juce::String& role,
                        juce::String& error)
{
    // Every failure returns a default OpenedInput with a null reader, which is how renderFile
    // detects it; error carries the reason.
    OpenedInput opened;
    const auto path = displayPath (file);
    if (! file.exists())
    {
        error = "cannot find the " + role + " file " + path.quoted();
        return {};
    }
    if (file.isDirectory())
    {
        error = "the " + role + " file " + path.quoted() + " is a folder";
        return {};
    }

    auto fileStream = file.createInputStream();
    if (fileStream == nullptr)
    {
        error = "cannot open the " + role + " file " + path.quoted() + " (no permission to read it?)";
        return {};
    }
    // Empty files are reported directly rather than as an unreadable format.
    if (fileStream->getTotalLength() == 0)
    {
        error = "the " + role + " file " + path.quoted() + " is empty";
        return {};
    }

    // The raw pointer is saved before ownership moves into the reader, so sawShortRead can be
    // queried on the same stream later.
    auto watched = std::make_unique<WatchedInputStream> (std::move (fileStream));
    opened.stream = watched.get();
    opened.reader.reset (formats.createReaderFor (std::move (watched)));
    auto* reader = opened.reader.get();
    if (reader == nullptr)
    {
        error = "cannot read the " + role + " file " + path.quoted() + ": not a WAV, AIFF or FLAC file, or damaged";
        return {};
    }
    if (reader->numChannels < 1 || reader->numChannels > 2)
    {
        error = "the " + role + " file " + path.quoted() + " has " + juce::String (statedChannelCount (*reader))
                + " channels; Korvex processes mono or stereo";
        return {};
    }
    // Written as a negated range so that a NaN rate, which fails both comparisons, is also
    // refused.
    if (! (reader->sampleRate >= minSampleRate && reader->sampleRate <= maxSampleRate))
    {
        error = "the " + role + " file " + path.quoted() + " states a sample rate of "
                + rateText (reader->sampleRate) + " Hz; Korvex renders files from "
                + juce::String (minSampleRate, 0) + " to " + juce::String (maxSampleRate, 0) + " Hz";
        return {};
    }
    if (reader->lengthInSamples < 0)
    {
        error = "the " + role + " file " + path.quoted() + " has no usable length";
        return {};
    }

    // A short or damaged file still opens; the difference is recorded in problem, and renderFile
    // decides whether it is fatal.
    opened.extent = measureInput (file, *reader, *opened.stream);
    const auto rate = reader->sampleRate;
    if (opened.extent.readable < opened.extent.stated)
        opened.problem = "the " + role + " file " + path.quoted() + " ends early: its header states "
                         + secondsText (opened.extent.stated, rate) + " but it holds "
                         + secondsText (opened.extent.readable, rate) + " (cut short or damaged)";
    else if (opened.extent.decodeErrors > 0)
        opened.problem = "the " + role + " file " + path.quoted() + " is damaged: "
                         + juce::String (opened.extent.decodeErrors) + " FLAC decoding error"
                         + (opened.extent.decodeErrors == 1 ? "" : "s");
    return opened;
}

// Float samples to the left-justified 32-bit integers the writers take, rounded to the nearest
// step of the target depth and clipped at full scale. The framework's own float path scales by
// 2^31 - 1 and truncates, which lowers positive samples by one step: a file that passes
// through unchanged (power off) would not come back bit for bit. Returns the clipped count.
int toFixedPoint (const float* source, int* dest, int numSamples, int bits)
{
    // Example for 16 bits: scale 32768, top 32767, shift 16. 0.5 becomes 16384; 1.0 rounds to
    // 32768, is above top, counts as clipped and becomes 32767, stored as 32767 shifted left 16;
    // -1.0 gives -32768, which fits.
    const double scale = std::ldexp (1.0, bits - 1);
    const double top = scale - 1.0;
    const int shift = 32 - bits;
    int clipped = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        // NaN survives nearbyint and fails both comparisons below, so it reaches the isnan branch
        // and is written as zero without being counted as clipped.
        double v = std::nearbyint ((double) source[i] * scale);
        if (v > top || v < -scale)
        {
            ++clipped;
            v = juce::jlimit (-scale, top, v);
        }
        else if (std::isnan (v))
            v = 0.0;
        // The shift is done on the unsigned value, which keeps it defined for negative samples
        // while producing the same bit pattern.
        dest[i] = (int) ((juce::uint32) (juce::int32) v << shift);
    }
    return clipped;
}

// The depth to write: the one asked for, else the input's where the format has it, else the
// nearest the format offers (preferring more bits over fewer).
int chooseBitDepth (juce::AudioFormat& format, int requested, int inputBits, juce::String& error, juce::StringArray& notes)
{
    const auto possible = format.getPossibleBitDepths();
    const auto formatName = format.getFormatName().upToFirstOccurrenceOf (" file", false, true);

    // An explicit --bits must be offered by the format; depths below 16 are left out of the list
    // of alternatives shown.
    if (requested != 0)
    {
        if (possible.contains (requested))
            return requested;
        juce::StringArray listed;
        for (auto b : possible)
            if (b >= 16)
                listed.add (juce::String (b));
        error = formatName + " files cannot hold " + juce::String (requested) + "-bit samples (possible: "
                + listed.joinIntoString (", ") + ")" + (requested == 32 ? "; 32-bit float needs a .wav output" : "");
        return 0;
    }

    if (possible.contains (inputBits))
        return inputBits;

    // Without a match the largest depth below the input's is taken. Example: offered {16, 24} with
    // a 32-bit input gives 24; with an 8-bit input nothing is lower, so the smallest offered, 16,
    // is used. A note records the change.
    int chosen = 0;
    for (auto b : possible)
        if (b < inputBits && b > chosen)
            chosen = b;
    if (chosen == 0)
        for (auto b : possible)
            if (chosen == 0 || b < chosen)
                chosen = b;

    notes.add (formatName + " has no " + juce::String (inputBits) + "-bit samples: wrote " + juce::String (chosen)
               + "-bit (choose with --bits)");
    return chosen;
}
} // namespace

// Only these four extensions are accepted, whatever other formats the manager has registered; the
// comparison is case-insensitive because the extension is lowered first.
juce::AudioFormat* findOutputFormat (juce::AudioFormatManager& formats, const juce::File& file)
{
    const auto ext = file.getFileExtension().toLowerCase();
    if (ext != ".wav" && ext != ".aif" && ext != ".aiff" && ext != ".flac")
        return nullptr;
    return formats.findFormatForFileExtension (ext);
}

// Checks run cheapest and most user-facing first, so usage errors appear before file errors, and
// nothing is written until every check has passed.
RenderOutcome renderFile (const Options& options, const ProgressCallback& progress)
{
    KorvexAudioProcessor processor;
    juce::String presetName;

    // Parameters first: a typo in a preset name or a value is reported before any file is touched.
    if (options.preset.isNotEmpty())
    {
        const auto* preset = presets::findPreset (presets::factoryPresets(), options.preset);
        if (preset == nullptr)
            return failWith (exitUsage, "no factory preset called " + options.preset.quoted()
                                            + " (korvex-render --list-presets shows them)");
        // The preset is applied before the --set values, so single settings override it.
        presets::applyPreset (processor, *preset);
        presetName = preset->name;
    }
    for (const auto& [id, text] : options.settings)
    {
        const auto error = setParameterFromText (processor, id, text);
        if (error.isNotEmpty())
            return failWith (exitUsage, error);
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    auto* outputFormat = findOutputFormat (formats, options.output);
    if (outputFormat == nullptr)
        return failWith (exitUsage, "cannot tell the output format from " + displayPath (options.output).quoted()
                                        + ": use a .wav, .aif, .aiff or .flac name");

    RenderSummary summary;
    summary.input = options.input;
    summary.output = options.output;
    summary.sideChain = options.sideChain;
    summary.preset = presetName;

    juce::String error;
    // The input's sample rate and channel count drive everything below: bus layout, side-chain
    // check and writer settings.
    auto input = openReader (formats, options.input, "input", error);
    if (input.reader == nullptr)
        return failWith (exitIoError, error);
    auto& reader = input.reader;

    // A file shorter than it says is refused unless the user asked for what can be read.
    const auto checkComplete = [&options, &summary] (const OpenedInput& opened) -> juce::String
    {
        if (opened.problem.isEmpty())
            return {};
        if (! options.allowTruncated)
            return opened.problem + "; add --allow-truncated to render what can be read";
        summary.notes.add (opened.problem + ": rendered what could be read");
        return {};
    };
    if (const auto problem = checkComplete (input); problem.isNotEmpty())
        return failWith (exitIoError, problem);

    OpenedInput sideChainInput;
    auto& scReader = sideChainInput.reader;
    if (options.hasSideChain())
    {
        sideChainInput = openReader (formats, options.sideChain, "side-chain", error);
        if (scReader == nullptr)
            return failWith (exitIoError, error);
        if (const auto problem = checkComplete (sideChainInput); problem.isNotEmpty())
            return failWith (exitIoError, problem);
        // The side chain is not resampled, so both files must share one rate.
        if (! juce::approximatelyEqual (scReader->sampleRate, reader->sampleRate))
            return failWith (exitIoError, "the side-chain file runs at " + juce::String (scReader->sampleRate, 0)
                                              + " Hz and the input at " + juce::String (reader->sampleRate, 0)
                                              + " Hz; resample one of them first");
    }

    const int bits = chooseBitDepth (*outputFormat, options.bits, (int) reader->bitsPerSample, error, summary.notes);
    if (bits == 0)
        return failWith (exitUsage, error);

    // Never write onto the audio we are reading unless asked, and never replace a file silently.
    const auto outPath = displayPath (options.output).quoted();
    // Compared as files on disk, so a different spelling of the input path still counts as the
    // input.
    const bool ontoInput = isSameFile (options.output, options.input);
    const bool ontoSideChain = options.hasSideChain() && isSameFile (options.output, options.sideChain);
    if ((ontoInput || ontoSideChain) && ! options.overwrite)
        return failWith (exitUsage, "refusing to write onto the " + juce::String (ontoInput ? "input" : "side-chain")
                                        + " file " + outPath + "; add --overwrite to replace it");
    // Writing onto the input or side chain needs --overwrite and replacing another existing file
    // needs --force, so --force alone never allows writing over the input.
    if (options.output.isDirectory())
        return failWith (exitIoError, "cannot write " + outPath + ": it is a folder");
    if (options.output.existsAsFile() && ! (ontoInput || ontoSideChain) && ! options.force)
        return failWith (exitUsage, "the output file " + outPath + " already exists; add --force to replace it");
    const auto outDir = options.output.getParentDirectory();
    if (! outDir.isDirectory())
        return failWith (exitIoError, "cannot write " + outPath + ": the folder "
                                          + displayPath (outDir).quoted() + " does not exist");

    // The side chain goes to the detector only when asked; giving a file means asking, unless
    // the user chose externalSc explicitly.
    const bool userSetExternalSc = std::any_of (options.settings.begin(), options.settings.end(),
                                                [] (const auto& s) { return s.first == "externalSc"; });
    if (options.hasSideChain() && ! userSetExternalSc)
        setParameterFromText (processor, "externalSc", "on");

    const int numChannels = (int) reader->numChannels;
    const int numScChannels = scReader != nullptr ? (int) scReader->numChannels : 0;
    const auto mainSet = juce::AudioChannelSet::canonicalChannelSet (numChannels);

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (mainSet);
    // The second input bus is always present: a side-chain layout when a file is given, otherwise
    // disabled.
    layout.inputBuses.add (numScChannels > 0 ? juce::AudioChannelSet::canonicalChannelSet (numScChannels)
                                             : juce::AudioChannelSet::disabled());
    layout.outputBuses.add (mainSet);
    if (! processor.setBusesLayout (layout))
        return failWith (exitIoError, "the processor refused a " + mainSet.getDescription() + " layout");

    const double sampleRate = reader->sampleRate;
    // Sample rate and block size are set on the processor before prepareToPlay, and the same block
    // size sizes every buffer below.
    const int blockSize = juce::jmax (1, options.blockSize);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // Write into a temporary file beside the target; it replaces the target only when complete,
    // so a failed render leaves any existing file (including the input) untouched. The guard
    // removes it on an interrupting signal too.
    juce::TemporaryFile temp (options.output);
    const TemporaryFileGuard tempGuard (temp.getFile());
    // The stream writes to the temporary file, never to the target itself.
    auto stream = std::make_unique<juce::FileOutputStream> (temp.getFile());
    if (! stream->openedOk())
        return failWith (exitIoError, "cannot write " + outPath + ": " + stream->getStatus().getErrorMessage()
                                          + " (can files be created in " + displayPath (outDir).quoted() + "?)");

    // indexOf gives -1 when no quality option has this text, and jmax then picks the first option.
    const int qualityIndex = outputFormat->getQualityOptions().indexOf ("5 (Default)");
    std::unique_ptr<juce::AudioFormatWriter> writer (outputFormat->createWriterFor (
        stream.get(), sampleRate, (unsigned int) numChannels, bits, {}, juce::jmax (0, qualityIndex)));
    if (writer == nullptr)
        return failWith (exitIoError, "cannot write " + outPath + " as " + juce::String (bits) + "-bit "
                                          + outputFormat->getFormatName() + " at " + juce::String (sampleRate, 0) + " Hz");
    // Ownership is released only after the writer was created; on the failure path above the
    // unique_ptr still deletes the stream.
    stream.release(); // the writer owns it now

    summary.inputFormat = formatLabel (reader->getFormatName(), (int) reader->bitsPerSample, reader->usesFloatingPointData);
    // The framework writes 32-bit samples as floating point (WAV is the only format here that has them).
    const bool outputIsFloat = bits == 32;
    summary.outputFormat = formatLabel (outputFormat->getFormatName(), bits, outputIsFloat);
    summary.sampleRate = sampleRate;
    summary.numChannels = numChannels;
    summary.numSamples = input.usable();

    // One buffer for the whole run: main channels first, then the side chain, as processBlock expects.
    juce::AudioBuffer<float> buffer (numChannels + numScChannels, blockSize);
    juce::MidiBuffer midi;
    juce::int64 samplesOverFullScale = 0;

    // Integer outputs go through our own conversion (see toFixedPoint), one int buffer per channel.
    std::vector<std::vector<int>> intChannels ((size_t) numChannels, std::vector<int> ((size_t) blockSize));
    std::vector<const int*> intPointers;
    for (auto& c : intChannels)
        intPointers.push_back (c.data());
    // The extra null entry ends the pointer list the writer reads.
    intPointers.push_back (nullptr); // the writer reads channel pointers up to a null

    const auto total = input.usable();
    const auto scTotal = scReader != nullptr ? sideChainInput.usable() : 0;
    for (juce::int64 pos = 0; pos < total; pos += blockSize)
    {
        // Example: 1000 samples with blocks of 512 gives passes of 512 and 488.
        const int n = (int) juce::jmin ((juce::int64) blockSize, total - pos);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n);
        // Clearing first makes any side-chain samples not read below silence.
        block.clear();

        // A read that reports success can still have hit the end of a shortened file, so the
        // stream's short-read flag is checked as well.
        if (! reader->read (block.getArrayOfWritePointers(), numChannels, pos, n) || input.stream->sawShortRead())
            return failWith (exitIoError, "reading the input file failed near sample " + juce::String (pos)
                                              + ": it ends early or cannot be read");
        // A shorter side-chain file is followed by silence.
        if (const int scN = (int) juce::jlimit ((juce::int64) 0, (juce::int64) n, scTotal - pos); scN > 0)
            if (! scReader->read (block.getArrayOfWritePointers() + numChannels, numScChannels, pos, scN)
                || sideChainInput.stream->sawShortRead())
                return failWith (exitIoError, "reading the side-chain file failed near sample " + juce::String (pos)
                                                  + ": it ends early or cannot be read");

        processor.processBlock (block, midi);

        // Each meter is read once per block, after processBlock, so peaks and averages are
        // per-block readings rather than per-sample values.
        summary.peakInputDb = juce::jmax (summary.peakInputDb, processor.meterInputDb.load());
        summary.peakOutputDb = juce::jmax (summary.peakOutputDb, processor.meterOutputDb.load());
        const float gainReduction = processor.meterGainReductionDb.load();
        summary.maxGainReductionDb = juce::jmax (summary.maxGainReductionDb, gainReduction);
        summary.sumGainReductionDb += gainReduction;
        const float thd = processor.meterThd.load();
        summary.maxClipperActivity = juce::jmax (summary.maxClipperActivity, thd);
        summary.numBlocks++;
        if (thd >= RenderSummary::clipperActiveThreshold)
            summary.clipperActiveBlocks++;

        bool written = false;
        if (outputIsFloat)
            written = writer->writeFromFloatArrays (block.getArrayOfReadPointers(), numChannels, n);
        else
        {
            // Every channel is converted into its own int buffer, which intPointers already points
            // at, before the single write call.
            for (int ch = 0; ch < numChannels; ++ch)
                samplesOverFullScale += toFixedPoint (block.getReadPointer (ch), intChannels[(size_t) ch].data(), n, bits);
            written = writer->write (intPointers.data(), n);
        }
        if (! written)
            return failWith (exitIoError, "writing " + outPath + " failed (disk full?)");

        if (progress)
            progress (pos + n, total, sampleRate);
    }

    // The writer must flush and close before the move. The readers are closed too, so a file being
    // replaced under --overwrite is no longer held open.
    writer.reset(); // flushes and closes the temporary file
    reader.reset();
    scReader.reset();

    // Until this call succeeds the target is unchanged, so every earlier failure leaves an
    // existing output or input as it was.
    if (! temp.overwriteTargetFileWithTemporary())
        return failWith (exitIoError, "cannot move the finished render into " + outPath);

    // Only parameters away from their defaults are listed, after the preset and --set values have
    // taken effect.
    for (auto* p : processor.getParameters())
        if (auto* param = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (! juce::approximatelyEqual (param->getValue(), param->getDefaultValue()))
                summary.settings.add (param->getParameterID() + " " + currentValueText (*param));

    if (options.hasSideChain() && ! userSetExternalSc)
        summary.notes.add ("externalSc switched on for the side-chain file");
    // The parameter counts as on at a normalised value of 0.5 or more.
    if (auto* externalSc = findParameter (processor, "externalSc");
        ! options.hasSideChain() && externalSc != nullptr && externalSc->getValue() >= 0.5f)
        summary.notes.add ("externalSc is on but no --sidechain file was given: the detector heard the input");
    // The --bits 32 hint appears only when the output format can hold 32-bit samples.
    if (samplesOverFullScale > 0)
        summary.notes.add (juce::String (samplesOverFullScale) + " output samples went past full scale and were clipped in the "
                           + juce::String (bits) + "-bit file" + (outputFormat->getPossibleBitDepths().contains (32) ? "; --bits 32 keeps them" : ""));

    RenderOutcome outcome;
    outcome.summary = summary;
    return outcome;
}

juce::String formatSummary (const RenderSummary& s)
{
    // Labels are padded to 16 columns so the values line up.
    const auto row = [] (const juce::String& label, const juce::String& value)
    {
        return "  " + label.paddedRight (' ', 16) + value + "\n";
    };
    // Example: 1.23 gives "+1.2" and -3.0 gives "-3.0"; readings below 0.05, including zero, get
    // no sign.
    const auto db = [] (float v) { return (v >= 0.05f ? "+" : "") + juce::String (v, 1); };

    juce::String out;
    out << "Rendered " << displayPath (s.input) << " -> " << displayPath (s.output) << "\n";
    out << row ("audio", juce::String (s.durationSeconds(), 2) + " s, " + juce::String (s.sampleRate, 0) + " Hz, "
                             + (s.numChannels == 1 ? "mono" : "stereo") + " (" + juce::String (s.numSamples) + " samples)");
    out << row ("format", s.inputFormat + " -> " + s.outputFormat);
    if (s.sideChain != juce::File())
        out << row ("side chain", displayPath (s.sideChain));
    if (s.preset.isNotEmpty())
        out << row ("preset", s.preset);
    out << row ("settings", s.settings.isEmpty() ? juce::String ("all at defaults") : s.settings.joinIntoString (", "));
    out << row ("peak input", db (s.peakInputDb) + " dBFS");
    out << row ("peak output", db (s.peakOutputDb) + " dBFS");
    out << row ("gain reduction", "up to " + juce::String (s.maxGainReductionDb, 1) + " dB (average of the block peaks "
                                      + juce::String (s.averageGainReductionDb(), 1) + " dB)");

    // Example: 10 active blocks out of 40 gives 25.0%. With no blocks the share is 0 rather than a
    // division by zero.
    const double share = s.numBlocks > 0 ? 100.0 * s.clipperActiveBlocks / s.numBlocks : 0.0;
    out << row ("clipper", "activity up to " + juce::String (s.maxClipperActivity, 2) + ", active in "
                               + juce::String (share, 1) + "% of blocks (" + juce::String (s.clipperActiveBlocks) + " of "
                               + juce::String (s.numBlocks) + ")");
    for (auto& note : s.notes)
        out << "  note: " << note << "\n";
    return out;
}

// Example: width 20, done 50 of total 200 gives fraction 0.25, five '#' and fifteen '-', then "
// 25%". A zero total draws a full bar, and the seconds appear only for a positive sample rate.
juce::String formatProgressBar (juce::int64 done, juce::int64 total, double sampleRate, int width)
{
    const double fraction = total > 0 ? juce::jlimit (0.0, 1.0, (double) done / (double) total) : 1.0;
    const int filled = juce::roundToInt (fraction * width);
    juce::String bar = "[" + juce::String::repeatedString ("#", filled) + juce::String::repeatedString ("-", width - filled) + "]";
    bar << " " << juce::String (juce::roundToInt (fraction * 100.0)).paddedLeft (' ', 3) << "%";
    if (sampleRate > 0.0)
        bar << "  " << juce::String ((double) done / sampleRate, 1) << " / " << juce::String ((double) total / sampleRate, 1) << " s";
    return bar;
}
} // namespace korvex::render

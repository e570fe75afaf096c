/*
 * Shared helpers for the render tests: a private temporary folder, audio written and read through
 * one format manager, test signals, peak measurement, and an in-process run of the command line.
 * writeAudio and readAudio both go through formats(), so a file written by one is read back with
 * the same set of formats. runCli hands runCommandLine string streams in place of the console, so
 * a test checks the exit code and both texts without starting a process.
 */
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "CommandLine.h"

namespace korvex::render::test
{
// A fresh folder under the system temp folder, removed with everything in it.
struct TempFolder
{
    // If the pid-based name is taken, a number is appended, without brackets, until an unused name
    // is found, so several TempFolders never share a directory.
    juce::File dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getNonexistentChildFile ("korvex-render-test-" + juce::String ((int) ::getpid()), "", false);

    TempFolder() { dir.createDirectory(); }
    ~TempFolder()
    {
        // Give back any permissions a test took away, or the folder cannot be removed.
        ::chmod (dir.getFullPathName().toRawUTF8(), 0755);
        // The search is recursive, so files inside subfolders get their permissions back as well.
        for (auto& f : dir.findChildFiles (juce::File::findFilesAndDirectories, true))
            ::chmod (f.getFullPathName().toRawUTF8(), f.isDirectory() ? 0755 : 0644);
        dir.deleteRecursively();
    }

    // Only builds the path; the child file need not exist.
    juce::File operator/ (const juce::String& name) const { return dir.getChildFile (name); }
};

struct AudioFile
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    int bits = 0;
    bool isFloat = false;
    juce::String formatName;
};

inline juce::AudioFormatManager& formats()
{
    static juce::AudioFormatManager manager;
    // Formats are registered on first use only; the static manager is shared by every later call.
    if (manager.getNumKnownFormats() == 0)
        manager.registerBasicFormats();
    return manager;
}

inline bool writeAudio (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bits)
{
    auto* format = formats().findFormatForFileExtension (file.getFileExtension());
    if (format == nullptr)
        return false;
    // FileOutputStream appends to an existing file, so the old file is removed first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), bits, {}, 0));
    if (writer == nullptr)
        return false;
    // Once createWriterFor succeeds, the writer owns the stream; if it fails, the unique_ptr still
    // deletes the stream.
    stream.release();
    // The writer is destroyed on return, which finishes the file on disk.
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

inline AudioFile readAudio (const juce::File& file)
{
    AudioFile result;
    std::unique_ptr<juce::AudioFormatReader> reader (formats().createReaderFor (file));
    // An unreadable file gives an AudioFile with no channels and a sample rate of 0.
    if (reader == nullptr)
        return result;
    result.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&result.audio, 0, (int) reader->lengthInSamples, 0, true, true);
    result.sampleRate = reader->sampleRate;
    result.bits = (int) reader->bitsPerSample;
    result.isFloat = reader->usesFloatingPointData;
    result.formatName = reader->getFormatName();
    return result;
}

// A sine per channel (channel c a little higher in pitch, so channel mix-ups show).
inline juce::AudioBuffer<float> sine (int channels, int numSamples, double sampleRate, double freq, float amplitude)
{
    juce::AudioBuffer<float> b (channels, numSamples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (c, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * freq * (1.0 + 0.1 * c) * i / sampleRate));
    return b;
}

inline float peakDb (const juce::AudioBuffer<float>& b)
{
    // A silent buffer reports -100 dB rather than minus infinity.
    return juce::Decibels::gainToDecibels (b.getMagnitude (0, b.getNumSamples()), -100.0f);
}

struct CliResult
{
    int code = -1;
    std::string out, err;
};

inline CliResult runCli (const juce::StringArray& args, const juce::File& cwd, bool terminal = false)
{
    std::ostringstream out, err;
    CliResult r;
    r.code = runCommandLine (args, cwd, out, err, terminal);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Checks for effective user id 0.
inline bool runningAsRoot() { return ::geteuid() == 0; }
} // namespace korvex::render::test

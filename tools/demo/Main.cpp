// korvex-demo: writes the demo clip (see DemoSynth.h). Usage: korvex-demo [--force] [OUTPUT]
// OUTPUT defaults to korvex-demo.flac; .flac is written 24-bit, .wav 24-bit, at 48 kHz.
#include "DemoSynth.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

int main (int argc, char* argv[])
{
    juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile ("korvex-demo.flac");
    bool force = false;

    // Options may appear anywhere; each non-option argument replaces the output path, resolved
    // against the working directory, so the last one wins.
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--force" || arg == "-f")
            force = true;
        else if (arg == "--help" || arg == "-h")
        {
            std::cout << "Usage: korvex-demo [--force] [OUTPUT]\n"
                         "Writes the 8-second drum-and-bass demo loop (stereo, 48 kHz, 24-bit) to OUTPUT\n"
                         "(.flac or .wav; default korvex-demo.flac). The clip is synthesised, so every run\n"
                         "writes the same samples. --force replaces an existing file.\n";
            return 0;
        }
        else if (arg.startsWith ("-"))
        {
            std::cerr << "korvex-demo: unknown option " << arg << "\n";
            // Usage errors exit with 2, and file or write failures with 1.
            return 2;
        }
        else
            output = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
    }

    // Checked before anything is synthesised; --force skips the check.
    if (output.exists() && ! force)
    {
        std::cerr << "korvex-demo: " << output.getFullPathName() << " already exists; add --force to replace it\n";
        return 2;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto ext = output.getFileExtension().toLowerCase();
    // Only these two extensions are accepted, lower-cased first so .WAV also works.
    auto* format = (ext == ".flac" || ext == ".wav") ? formats.findFormatForFileExtension (ext) : nullptr;
    if (format == nullptr)
    {
        std::cerr << "korvex-demo: write a .flac or .wav file\n";
        return 2;
    }

    constexpr double sampleRate = 48000.0;
    const auto clip = korvex::demo::synthesiseLoop (sampleRate);

    // The clip goes into a temporary file beside the target and is moved over it only after a
    // complete write, so a failure leaves any existing output unchanged.
    juce::TemporaryFile temp (output);
    auto stream = std::make_unique<juce::FileOutputStream> (temp.getFile());
    if (! stream->openedOk())
    {
        std::cerr << "korvex-demo: cannot write " << output.getFullPathName() << ": "
                  << stream->getStatus().getErrorMessage() << "\n";
        return 1;
    }

    // Highest FLAC compression keeps the committed clip small; WAV ignores the index.
    const int quality = juce::jmax (0, format->getQualityOptions().size() - 1);
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), sampleRate, 2, 24, {}, quality));
    if (writer == nullptr)
    {
        std::cerr << "korvex-demo: cannot create the writer\n";
        return 1;
    }
    // A writer created successfully owns the stream and deletes it, so ownership is released here;
    // if creation fails, the unique_ptr still frees the stream.
    stream.release();

    if (! writer->writeFromAudioSampleBuffer (clip, 0, clip.getNumSamples()))
    {
        std::cerr << "korvex-demo: writing failed\n";
        return 1;
    }
    // Destroying the writer flushes and closes the temporary file, which has to happen before it
    // replaces the target.
    writer.reset();

    if (! temp.overwriteTargetFileWithTemporary())
    {
        std::cerr << "korvex-demo: cannot move the clip into " << output.getFullPathName() << "\n";
        return 1;
    }

    // 384000 samples at 48000 Hz print as 8 s.
    std::cout << "Wrote " << output.getFullPathName() << " (" << clip.getNumSamples() / sampleRate << " s, stereo, "
              << (int) sampleRate << " Hz, 24-bit)\n";
    return 0;
}

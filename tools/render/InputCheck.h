#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace korvex::render
{
// Reports whether a read from the file it wraps ever came up short. The PCM readers (WAV,
// AIFF) ask for exactly the bytes of the samples they were asked for, so for them a short
// read means the file ends before the samples its header states; they would pad with zeros.
class WatchedInputStream : public juce::InputStream
{
public:
    explicit WatchedInputStream (std::unique_ptr<juce::InputStream> source);

    // From now on, remember where the first read starts (the start of the sample data when the
    // reader is then asked for its first sample) and count short reads.
    void startWatching() noexcept;
    juce::int64 firstReadPosition() const noexcept { return firstRead; }
    bool sawShortRead() const noexcept { return shortReads > 0; }

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 newPosition) override { return source->setPosition (newPosition); }

private:
    std::unique_ptr<juce::InputStream> source;
    bool watching = false;
    juce::int64 firstRead = -1;
    int shortReads = 0;
};

// How much of an audio file can really be read.
struct InputExtent
{
    juce::int64 stated = 0;   // samples the header states (the reader's length)
    juce::int64 readable = 0; // samples that are really there
    int decodeErrors = 0;     // FLAC frames that failed to decode

    bool complete() const noexcept { return readable >= stated && decodeErrors == 0; }
};

// Measures the file behind reader, which must have been created on `stream` (startWatching is
// called here). WAV and AIFF: from where the sample data starts and the file's size. FLAC: by
// decoding the file once and counting its samples. Other formats are taken at their word.
InputExtent measureInput (const juce::File& file, juce::AudioFormatReader& reader, WatchedInputStream& stream);

// A channel count as the file's header states it. The framework reads the 16-bit fields of
// WAV and AIFF headers as signed and widens them, so 65535 arrives as 0xffffffff.
juce::int64 statedChannelCount (const juce::AudioFormatReader& reader);
} // namespace korvex::render

/*
 * Finds how much of an input audio file is really present compared with what its header states.
 * WatchedInputStream wraps the reader's stream. After startWatching it records where the next read
 * starts and counts reads that return fewer bytes than requested. For WAV and AIFF, measureInput
 * reads one sample to learn where the sample data starts, restarts the watch, and divides the
 * bytes left by the frame size. For FLAC it decodes the whole file with libFLAC, counting samples
 * and errors; other formats keep the reader's stated length.
 */
#include "InputCheck.h"

#include <FLAC/stream_decoder.h>

namespace korvex::render
{
WatchedInputStream::WatchedInputStream (std::unique_ptr<juce::InputStream> s) : source (std::move (s)) {}

void WatchedInputStream::startWatching() noexcept
{
    watching = true;
    firstRead = -1;
    shortReads = 0;
}

int WatchedInputStream::read (void* destBuffer, int maxBytesToRead)
{
    // The position is taken before the read, so it is where that read starts; only the first read
    // after startWatching sets it.
    if (watching && firstRead < 0)
        firstRead = source->getPosition();
    const int got = source->read (destBuffer, maxBytesToRead);
    if (watching && got < maxBytesToRead)
        ++shortReads;
    return got;
}

namespace
{
struct FlacCount
{
    juce::int64 samples = 0;
    int errors = 0;
};

FLAC__StreamDecoderWriteStatus countFrame (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                           const FLAC__int32* const[], void* client)
{
    // A frame's blocksize is samples per channel, so the total counts sample frames, comparable
    // with lengthInSamples.
    static_cast<FlacCount*> (client)->samples += (juce::int64) frame->header.blocksize;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void countError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* client)
{
    ++static_cast<FlacCount*> (client)->errors;
}

FlacCount decodeFlac (const juce::File& file)
{
    FlacCount count;
    auto* decoder = FLAC__stream_decoder_new();
    // If the decoder cannot be created the count is zero samples, so readable drops to 0 and the
    // extent is incomplete.
    if (decoder == nullptr)
        return count;
    if (FLAC__stream_decoder_init_file (decoder, file.getFullPathName().toRawUTF8(), countFrame, nullptr,
                                        countError, &count)
        == FLAC__STREAM_DECODER_INIT_STATUS_OK)
    {
        // A failed decode pass counts as one more error on top of those reported through
        // countError.
        if (! FLAC__stream_decoder_process_until_end_of_stream (decoder))
            ++count.errors;
        FLAC__stream_decoder_finish (decoder);
    }
    else
    {
        ++count.errors;
    }
    FLAC__stream_decoder_delete (decoder);
    return count;
}
} // namespace

InputExtent measureInput (const juce::File& file, juce::AudioFormatReader& reader, WatchedInputStream& stream)
{
    InputExtent extent;
    extent.stated = reader.lengthInSamples;
    extent.readable = reader.lengthInSamples;
    // With no stated samples, stated and readable both stay at that length and nothing is
    // measured.
    if (reader.lengthInSamples <= 0)
        return extent;

    const auto format = reader.getFormatName();
    if (format.startsWith ("WAV") || format.startsWith ("AIFF"))
    {
        // Stereo 24-bit gives 2 × 3 = 6 bytes per frame; below 8 bits the integer division yields
        // 0 and the stated length is kept.
        const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) (reader.bitsPerSample / 8);
        if (bytesPerFrame <= 0)
            return extent;

        // The first sample's read shows where the sample data starts.
        stream.startWatching();
        juce::AudioBuffer<float> first ((int) reader.numChannels, 1);
        reader.read (&first, 0, 1, 0, true, true);
        const auto dataStart = stream.firstReadPosition();
        stream.startWatching(); // the render's reads are watched from a clean count
        // A negative start means the one-sample read never touched the stream, and it is treated
        // as having no readable samples.
        if (dataStart < 0)
        {
            extent.readable = 0;
            return extent;
        }

        // For example, 1,000,044 bytes with data starting at 44 and 4 bytes per frame leaves
        // 250,000 frames, so a stated 300,000 becomes 250,000 readable.
        const auto bytesThere = juce::jmax ((juce::int64) 0, stream.getTotalLength() - dataStart);
        extent.readable = juce::jmin (extent.stated, bytesThere / bytesPerFrame);
    }
    else if (format.startsWith ("FLAC"))
    {
        const auto count = decodeFlac (file);
        extent.readable = juce::jmin (extent.stated, count.samples);
        extent.decodeErrors = count.errors;
    }
    return extent;
}

juce::int64 statedChannelCount (const juce::AudioFormatReader& reader)
{
    const auto channels = (juce::int64) reader.numChannels;
    // 0xffffffff masks to 0xffff, giving 65535; counts up to 65535 pass through unchanged.
    return channels > 0xffff ? (channels & 0xffff) : channels;
}
} // namespace korvex::render

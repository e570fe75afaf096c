/*
 * Turns a saved plug-in state block back into usable data in two stages: stateBlockText unwraps
 * the framed text and replaces every byte that is not part of a well-formed UTF-8 sequence, using
 * utf8SequenceLength to measure each sequence. sanitiseRestoredState then rebuilds a parameter
 * tree from a restored tree. It reads each saved value through parseFiniteNumber and fills every
 * gap from the live parameters of the AudioProcessorValueTreeState it is given. None of these
 * functions keep state between calls.
 */
#include "Processor/StateRestore.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <set>

namespace korvex
{
namespace
{
// Length of the well-formed UTF-8 sequence at text[0] (1 to 4 bytes), or 0 when the bytes there
// are not one: a stray continuation byte, an overlong form, a surrogate, a value past U+10FFFF,
// or a sequence cut short by the end of the text.
size_t utf8SequenceLength (const unsigned char* text, size_t available)
{
    // text[0] is read unchecked, so the caller must pass at least one byte; stateBlockText only
    // calls with i < length.
    const auto lead = text[0];
    if (lead < 0x80)
        return 1;

    size_t length = 0;
    // The lead byte narrows the second byte's range. 0xe0 needs 0xa0..0xbf, which refuses overlong
    // three-byte forms. 0xed caps it at 0x9f, which refuses surrogates. 0xf0 needs at least 0x90,
    // and 0xf4 caps it at 0x8f, which refuses values past U+10FFFF. Leads 0x80..0xc1 and
    // 0xf5..0xff fall to the final else.
    unsigned char low = 0x80, high = 0xbf; // allowed range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf)      length = 2;
    else if (lead == 0xe0)                 { length = 3; low = 0xa0; }
    else if (lead == 0xed)                 { length = 3; high = 0x9f; }
    else if (lead >= 0xe1 && lead <= 0xef) length = 3;
    else if (lead == 0xf0)                 { length = 4; low = 0x90; }
    else if (lead >= 0xf1 && lead <= 0xf3) length = 4;
    else if (lead == 0xf4)                 { length = 4; high = 0x8f; }
    else                                   return 0;

    // The length check comes first, so text[1] is never read past the end. For example, lead 0xe2
    // with two bytes left returns 0.
    if (available < length || text[1] < low || text[1] > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if ((text[i] & 0xc0) != 0x80)
            return 0;
    return length;
}
} // namespace

std::optional<juce::String> stateBlockText (const void* data, int sizeInBytes)
{
    // The frame the framework's copyXmlToBinary writes.
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"
    // At least 9 bytes are needed: the 8-byte header plus one byte of text.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return std::nullopt;

    // A stated length with its top bit set turns negative as an int and is refused below.
    const auto statedLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (statedLength <= 0)
        return std::nullopt;

    const auto* text = static_cast<const unsigned char*> (data) + 8;
    // Example: a 100-byte block stating 200 gives 92 bytes; stating 50 gives 50.
    const auto available = (size_t) juce::jmin (sizeInBytes - 8, statedLength);
    const auto* zero = static_cast<const unsigned char*> (std::memchr (text, 0, available));
    const auto length = zero != nullptr ? (size_t) (zero - text) : available;

    std::string clean;
    clean.reserve (length);
    for (size_t i = 0; i < length;)
    {
        // Passing length - i makes a sequence cut short by the terminating zero or the end count
        // as malformed rather than be read past.
        if (const auto n = utf8SequenceLength (text + i, length - i); n > 0)
        {
            clean.append (reinterpret_cast<const char*> (text + i), n);
            i += n;
        }
        else
        {
            // Only one byte is replaced before scanning resumes. Bytes 0xe2 0x41 become "?A",
            // keeping the A.
            clean.push_back ('?');
            ++i;
        }
    }
    return juce::String::fromUTF8 (clean.data(), (int) clean.size());
}

std::optional<double> parseFiniteNumber (const juce::var& value)
{
    // Bool converts to 0 or 1, so true reads as 1.0.
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
    {
        const auto d = static_cast<double> (value);
        return std::isfinite (d) ? std::optional<double> (d) : std::nullopt;
    }

    if (! value.isString())
        return std::nullopt;

    // std::from_chars ignores the C locale (a host running with a comma decimal separator
    // must still read "0.8"), and takes no hex, "inf" is refused below as not finite.
    const auto text = value.toString().trim().toStdString();
    // Trimming first lets " 0.8 " through; an all-blank value is refused.
    if (text.empty())
        return std::nullopt;

    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars refuses a leading '+', so a single one is skipped. "+-1", "++1" and a lone
    // "+" keep it and fail.
    if (*first == '+' && last - first > 1 && first[1] != '-' && first[1] != '+')
        ++first;

    double d = 0.0;
    const auto [end, error] = std::from_chars (first, last, d, std::chars_format::general);
    // end != last refuses trailing text such as "0.8x". An out-of-range text such as "1e999" fails
    // with an error.
    if (error != std::errc() || end != last || ! std::isfinite (d))
        return std::nullopt;

    return d;
}

juce::ValueTree sanitiseRestoredState (const juce::ValueTree& restored,
                                       juce::AudioProcessorValueTreeState& parameterState)
{
    const juce::Identifier paramType ("PARAM"), idProperty ("id"), valueProperty ("value");

    // Gives the parameter's current value in its real units, not 0..1.
    const auto currentValue = [] (juce::RangedAudioParameter& parameter)
    {
        return (double) parameter.convertFrom0to1 (parameter.getValue());
    };

    // The tag is taken from the live state tree when it has one, otherwise "PARAMETERS".
    juce::ValueTree result (parameterState.state.getType().isValid() ? parameterState.state.getType()
                                                                     : juce::Identifier ("PARAMETERS"));
    // Holds ids already written to result; the second loop reads it to skip them.
    std::set<juce::String> seen;

    if (restored.isValid())
    {
        for (const auto& child : restored)
        {
            if (! child.hasType (paramType))
                continue;

            const auto id = child.getProperty (idProperty).toString();
            auto* parameter = parameterState.getParameter (id);
            // The id is inserted only once it is known, so the first child with a given id wins
            // and later ones are dropped.
            if (parameter == nullptr || ! seen.insert (id).second)
                continue;

            double value = currentValue (*parameter);
            if (const auto number = parseFiniteNumber (child.getProperty (valueProperty)))
            {
                const auto& range = parameter->getNormalisableRange();
                // Example: for a range of 1..20, a saved 35 becomes 20 and a saved -3 becomes 1.
                value = juce::jlimit ((double) range.start, (double) range.end, *number);
            }

            juce::ValueTree param (paramType);
            param.setProperty (idProperty, id, nullptr);
            param.setProperty (valueProperty, value, nullptr);
            result.appendChild (param, nullptr);
        }
    }

    // Saved children come first, in their saved order; parameters the block lacked follow in the
    // processor's order.
    for (auto* p : parameterState.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        // The last test skips processor parameters that parameterState does not resolve to this
        // same object for that id.
        if (parameter == nullptr || seen.count (parameter->paramID) != 0
            || parameterState.getParameter (parameter->paramID) != parameter)
            continue;

        juce::ValueTree param (paramType);
        param.setProperty (idProperty, parameter->paramID, nullptr);
        param.setProperty (valueProperty, currentValue (*parameter), nullptr);
        result.appendChild (param, nullptr);
    }

    return result;
}
} // namespace korvex

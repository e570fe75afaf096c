/*
 * Checks how the processor saves and restores its parameter state. The block is four magic bytes,
 * a little-endian text length, XML text and a trailing zero. Helpers build blocks from Values
 * through a real processor (blockOf), write the XML by hand (stateText) and read a saved block
 * back into an id-to-text map that also checks its shape (savedAttributes). Tests cover the
 * default layout, round trips over several value sets, and damaged or foreign blocks. A bad block
 * must leave every parameter finite and in range. The last groups test stateBlockText, which turns
 * raw bytes into parser text, and parseFiniteNumber, which turns a stored value into a number.
 */
#include <gtest/gtest.h>

#include "ProcessorTestHelpers.h"
#include "Processor/StateRestore.h"

#include <functional>
#include <limits>
#include <set>

using namespace korvex;
using namespace korvex::test;

namespace
{
// Values of a project saved earlier, all different from unusualValues().
Values savedValues()
{
    // Eleven entries, one per parameter id. Restoring a block of these over a processor that holds
    // unusualValues() proves that each parameter was written, because no value matches by chance.
    return { { "input", -5.0f }, { "output", 3.0f }, { "attack", 0.55f }, { "release", 700.0f },
             { "ratio", 2.0f }, { "scCutoff", 300.0f }, { "power", 1.0f }, { "clipDrive", 12.0f },
             { "clipOn", 1.0f }, { "limit", 1.0f }, { "externalSc", 0.0f } };
}

// Goes through setAll and saveState on a fresh instance, so the block has exactly the bytes the
// processor itself writes for these values.
juce::MemoryBlock blockOf (const Values& values)
{
    KorvexAudioProcessor source;
    setAll (source, values);
    return saveState (source);
}

// The saved text of `values`, with some "value" attributes replaced by raw text; a null
// replacement drops the attribute.
using Overrides = std::map<std::string, const char*>;

// Builds the tree in the same order and shape as a save: a PARAMETERS root with one PARAM per id,
// in parameterIds order, holding id and then value. Override text is set verbatim, so malformed
// numbers reach the restore parser unchanged. values.at throws when an id is neither overridden
// nor present in values.
juce::String stateText (const Values& values, const Overrides& overrides)
{
    juce::XmlElement root ("PARAMETERS");
    for (const auto* id : KorvexAudioProcessor::parameterIds)
    {
        auto* child = root.createNewChildElement ("PARAM");
        child->setAttribute ("id", id);
        if (const auto found = overrides.find (id); found != overrides.end())
        {
            if (found->second != nullptr)
                child->setAttribute ("value", juce::String::fromUTF8 (found->second));
        }
        else
        {
            child->setAttribute ("value", values.at (id));
        }
    }
    // Single-line output matches the saved form, which DefaultInstanceLayout requires to have no
    // CR, LF or tab.
    return root.toString (juce::XmlElement::TextFormat().singleLine());
}

void expectValues (KorvexAudioProcessor& processor, const Values& expected)
{
    // The tolerance is relative plus absolute. For release 700 it is 700 × 1e-6 + 1e-6, about
    // 0.0007; for input 0 it is 1e-6.
    for (const auto& [id, value] : expected)
        EXPECT_NEAR (paramValue (processor, id), value, std::abs (value) * 1.0e-6f + 1.0e-6f) << id;
}

// The saved tree of a processor: id -> "value" attribute text, checking one PARAM per parameter.
std::map<std::string, juce::String> savedAttributes (const juce::MemoryBlock& block)
{
    std::map<std::string, juce::String> result;
    // An unparsable block records one failure and returns an empty map, so callers then fail their
    // per-id count checks instead of crashing.
    const auto xml = juce::parseXML (blockText (block));
    if (xml == nullptr)
    {
        ADD_FAILURE() << "saved block does not parse";
        return result;
    }
    EXPECT_TRUE (xml->hasTagName ("PARAMETERS"));
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_TRUE (child->hasTagName ("PARAM"));
        // Exactly id and value: any extra attribute written by a save, such as a binary value
        // form, fails here.
        EXPECT_EQ (child->getNumAttributes(), 2);
        const auto id = child->getStringAttribute ("id").toStdString();
        EXPECT_EQ (result.count (id), 0u) << "duplicate " << id;
        result[id] = child->getStringAttribute ("value");
    }
    // The size check catches ids that are missing as well as extra ones, since duplicates were
    // already reported above.
    EXPECT_EQ (result.size(), KorvexAudioProcessor::parameterIds.size());
    return result;
}
} // namespace

//==============================================================================
TEST (StateBlock, DefaultInstanceLayout)
{
    // Layout is 4 magic bytes, a 4-byte length, the text, then one zero byte, so the smallest
    // possible block is 9 bytes.
    KorvexAudioProcessor processor;
    const auto block = saveState (processor);
    ASSERT_GT (block.getSize(), 9u);

    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (bytes), 4), "VC2!");
    // The length is assembled little-endian whatever the host order. For example, bytes 2C 01 00
    // 00 give 0x12C = 300.
    const juce::uint32 length = (juce::uint32) bytes[4] | ((juce::uint32) bytes[5] << 8)
                              | ((juce::uint32) bytes[6] << 16) | ((juce::uint32) bytes[7] << 24);
    // The length covers only the text. A 309-byte block minus the 8-byte header and the trailing
    // zero states 300.
    EXPECT_EQ (length, block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = blockText (block);
    // The XML declaration and the root element share one line, separated by a single space.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS>")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n\t"));
    EXPECT_FALSE (text.containsChar (0));

    const auto attributes = savedAttributes (block);
    // Defaults are in parameter units, not normalised positions, and are compared as parsed
    // doubles, so "50.0" and "50" both pass.
    const std::map<std::string, double> defaults {
        { "input", 0.0 }, { "output", 0.0 }, { "attack", 0.8 }, { "release", 50.0 }, { "ratio", 1.0 },
        { "scCutoff", 20.0 }, { "power", 1.0 }, { "clipDrive", 0.0 }, { "clipOn", 1.0 }, { "limit", 1.0 },
        { "externalSc", 0.0 }
    };
    for (const auto& [id, value] : defaults)
    {
        ASSERT_EQ (attributes.count (id), 1u) << id;
        EXPECT_NEAR (attributes.at (id).getDoubleValue(), value, 1.0e-6) << id;
    }
}

// The saved text must hold the same numbers that setAll used, not 0..1 positions, which keeps
// blocks readable across range changes.
TEST (StateBlock, SavedValuesAreInParameterUnits)
{
    KorvexAudioProcessor processor;
    setAll (processor, unusualValues());
    const auto attributes = savedAttributes (saveState (processor));
    for (const auto& [id, value] : unusualValues())
        EXPECT_NEAR (attributes.at (id).getDoubleValue(), value, 1.0e-5) << id;
}

//==============================================================================
class StateRoundTrip : public ::testing::TestWithParam<Values>
{
};

// Each set comes from INSTANTIATE_TEST_SUITE_P below.
TEST_P (StateRoundTrip, EveryValueComesBackIntoAnotherInstance)
{
    KorvexAudioProcessor source;
    setAll (source, GetParam());
    const auto block = saveState (source);

    KorvexAudioProcessor target;
    setAll (target, savedValues()); // not a fresh instance: everything must be overwritten
    restore (target, block);

    expectValues (target, GetParam());
    // allValues also compares parameters that expectValues would not list, and it compares them
    // exactly.
    EXPECT_EQ (allValues (target), allValues (source));
}

// Saving must be deterministic: a block restored into a new instance and saved again must give
// identical bytes, or every re-save would drift.
TEST_P (StateRoundTrip, SaveRestoreSaveGivesTheSameBytes)
{
    KorvexAudioProcessor first;
    setAll (first, GetParam());
    const auto block = saveState (first);

    KorvexAudioProcessor second;
    restore (second, block);
    const auto again = saveState (second);
    EXPECT_EQ (again, block) << blockText (block) << "\n" << blockText (again);

    // And restoring a block into the instance that made it changes nothing.
    restore (second, again);
    EXPECT_EQ (saveState (second), block);
}

namespace
{
// convertFrom0to1 maps a normalised position into each parameter's own units, so 0 and 1 give the
// ends of every range and 0.37 lands inside it.
Values valuesAt (float position)
{
    KorvexAudioProcessor processor;
    Values values;
    for (const auto* id : KorvexAudioProcessor::parameterIds)
        values[id] = parameter (processor, id).convertFrom0to1 (position);
    return values;
}

// Taken from a fresh instance, so the set follows the processor's defaults rather than a copied
// table.
Values defaultValues()
{
    KorvexAudioProcessor processor;
    return allValues (processor);
}
} // namespace

INSTANTIATE_TEST_SUITE_P (Sets, StateRoundTrip,
                          ::testing::Values (unusualValues(), savedValues(), defaultValues(),
                                             valuesAt (0.0f), valuesAt (1.0f), valuesAt (0.37f)));

// Ratio 5 is the highest index; the out-of-range case below clamps 17 to it. The text check shows
// the choice survives as a choice, not just as a number.
TEST (StateRoundTripExample, AttackReleaseAndAllButtonsInAreRestored)
{
    KorvexAudioProcessor source;
    setParam (source, "attack", 0.3f);
    setParam (source, "release", 400.0f);
    setParam (source, "ratio", 5.0f);
    const auto block = saveState (source);

    KorvexAudioProcessor target;
    restore (target, block);
    EXPECT_NEAR (paramValue (target, "attack"), 0.3f, 1.0e-6f);
    EXPECT_FLOAT_EQ (paramValue (target, "release"), 400.0f);
    EXPECT_FLOAT_EQ (paramValue (target, "ratio"), 5.0f);
    EXPECT_EQ (parameter (target, "ratio").getCurrentValueAsText(), "All Buttons In");
}

TEST (StateRoundTripExample, RestoringTellsTheHost)
{
    struct Counter : juce::AudioProcessorListener
    {
        // A set counts each index once, however often one parameter is announced during the
        // restore.
        std::set<int> changed;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.insert (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } counter;

    KorvexAudioProcessor target;
    // The listener is added only around restore, so only notifications caused by the restore are
    // collected.
    target.addListener (&counter);
    restore (target, blockOf (unusualValues()));
    target.removeListener (&counter);

    // Every parameter moved, so every one was announced, attack (2) and release (3) included.
    EXPECT_EQ (counter.changed.size(), 11u);
    EXPECT_EQ (counter.changed.count (2), 1u);
    EXPECT_EQ (counter.changed.count (3), 1u);
}

//==============================================================================
// Damaged and foreign blocks. Before each case the processor holds unusualValues(); a case
// either leaves every parameter as it was or restores the values it lists.
namespace
{
// One damaged-block case. make is called inside the test, so each run gets a new block.
struct BadInput
{
    const char* name;
    std::function<juce::MemoryBlock()> make;
    Values expected; // empty: nothing changes
};

// Lets GoogleTest print a case by its name instead of dumping the bytes of the struct.
void PrintTo (const BadInput& c, std::ostream* os) { *os << c.name; }

// base is taken by value, so the caller's set stays unchanged.
Values with (Values base, const Values& changes)
{
    for (const auto& [id, value] : changes)
        base[id] = value;
    return base;
}

juce::MemoryBlock validBlock() { return blockOf (savedValues()); }

// Overwrites bytes 4–7 in little-endian order on any host. For example, 60 is written as 3C 00 00
// 00.
juce::MemoryBlock withLength (juce::MemoryBlock block, juce::uint32 length)
{
    const auto le = juce::ByteOrder::swapIfBigEndian (length);
    block.copyFrom (&le, 4, 4);
    return block;
}

juce::MemoryBlock firstBytes (const juce::MemoryBlock& block, size_t count)
{
    // count is clamped to the block size, so asking for more bytes than exist returns the whole
    // block.
    return juce::MemoryBlock (block.getData(), juce::jmin (count, block.getSize()));
}

// The valid block with the byte at the first occurrence of `marker` (plus offset) replaced.
juce::MemoryBlock withByteAt (juce::MemoryBlock block, const char* marker, int offset, unsigned char byte)
{
    const auto text = blockText (block);
    // The index is into the text, which starts after the 8-byte header, hence the 8 + at below.
    // The marker offsets 19 and 20 past `id="input" value="` and `id="release" value="` land on
    // the second character of the value.
    const int at = text.indexOf (marker);
    if (at < 0)
        throw std::runtime_error (std::string ("no ") + marker + " in the block");
    static_cast<unsigned char*> (block.getData())[8 + at + offset] = byte;
    return block;
}

juce::MemoryBlock badValues (const Overrides& overrides)
{
    return frameBlock (stateText (savedValues(), overrides));
}

std::vector<BadInput> badInputs()
{
    // before is what the processor holds when a case runs; saved is what a valid block carries.
    const auto before = unusualValues();
    const auto saved = savedValues();
    // Entries replaced by bad text keep the value the processor had before the restore.
    const auto keep = [&] (std::initializer_list<const char*> ids)
    {
        // A bad entry is skipped while the good ones still apply, so the expected set is saved
        // with the listed ids put back to their before values.
        Values v = saved;
        for (const auto* id : ids)
            v[id] = before.at (id);
        return v;
    };

    // Expected values show the rules. A stated length past the block is cut back to the block end,
    // so 1000 past the end and 0x7fffffff both restore in full, and so does a block lacking its
    // final zero. Zero, 0xffffffff and a length of 60 that cuts the text change nothing.
    // Out-of-range numbers clamp to the range ends, for example input 999 to 50 and ratio 17 to 5.
    // Of duplicate ids the first entry wins: the injected 7 precedes the real input entry. Unknown
    // ids and foreign children are ignored, and parameters absent from the block keep their
    // values.
    return {
        { "empty block", [] { return juce::MemoryBlock(); }, {} },
        { "one zero byte", [] { return juce::MemoryBlock (1, true); }, {} },
        { "magic only", [] { return firstBytes (validBlock(), 4); }, {} },
        { "header of 8 bytes", [] { return firstBytes (validBlock(), 8); }, {} },
        { "header and one byte", [] { return firstBytes (validBlock(), 9); }, {} },
        { "wrong magic", [] { auto b = validBlock(); static_cast<char*> (b.getData())[3] = '?'; return b; }, {} },
        { "magic in the wrong byte order", [] { return frameBlock (stateText (savedValues(), {}), {}, "!2CV"); }, {} },
        { "length zero", [] { return withLength (validBlock(), 0); }, {} },
        { "negative length", [] { return withLength (validBlock(), 0xffffffffu); }, {} },
        { "length past the end", [] { auto b = validBlock(); return withLength (b, (juce::uint32) b.getSize() + 1000); }, savedValues() },
        { "huge length", [] { return withLength (validBlock(), 0x7fffffffu); }, savedValues() },
        { "length cuts the text", [] { return withLength (validBlock(), 60); }, {} },
        { "block cut in half", [] { auto b = validBlock(); return firstBytes (b, b.getSize() / 2); }, {} },
        { "block cut before the zero", [] { auto b = validBlock(); return firstBytes (b, b.getSize() - 1); }, savedValues() },
        // The framework's XML parser reads past the text when it ends in part of a multi-byte
        // character: here the block stops 60 bytes in, on a lead byte, with no zero after it.
        { "text ending in a UTF-8 lead byte", [] { auto b = firstBytes (validBlock(), 60); static_cast<unsigned char*> (b.getData())[59] = 0xe2; return b; }, {} },
        { "text ending in a four-byte lead", [] { auto b = firstBytes (validBlock(), 61); static_cast<unsigned char*> (b.getData())[60] = 0xf0; return b; }, {} },
        { "lead byte inside a value", [] { return withByteAt (validBlock(), "id=\"input\" value=\"", 19, 0xe2); }, keep ({ "input" }) },
        { "continuation byte inside a value", [] { return withByteAt (validBlock(), "id=\"release\" value=\"", 21, 0x80); }, keep ({ "release" }) },
        { "text that is not XML", [] { return frameBlock ("hello, host"); }, {} },
        { "XML that does not parse", [] { return frameBlock ("<PARAMETERS><PARAM id=\"input\" value=\"3\"><PARAM"); }, {} },
        { "binary noise", []
          {
              // A fixed seed makes the noise identical each run, so a failure repeats.
              juce::Random random (1234);
              juce::MemoryBlock noise (300);
              random.fillBitsRandomly (noise.getData(), noise.getSize());
              return frameBlock (juce::String::fromUTF8 (static_cast<const char*> (noise.getData()), 300));
          }, {} },
        { "foreign element", [] { return frameBlock ("<SOMETHING other=\"1\"/>"); }, {} },
        { "foreign element holding PARAMs", [] { return frameBlock (stateText (savedValues(), {}).replace ("PARAMETERS", "OTHER")); }, savedValues() },
        { "values that are not numbers",
          [] { return badValues ({ { "input", "abc" }, { "output", "" }, { "attack", "0.5ms" }, { "release", " " },
                                   { "ratio", "4:1" }, { "scCutoff", "0x20" }, { "clipDrive", nullptr } }); },
          keep ({ "input", "output", "attack", "release", "ratio", "scCutoff", "clipDrive" }) },
        { "values that are not finite",
          [] { return badValues ({ { "input", "inf" }, { "output", "-inf" }, { "attack", "nan" }, { "release", "NaN" },
                                   { "ratio", "1e999" }, { "scCutoff", "-1e400" }, { "clipDrive", "infinity" },
                                   { "power", "nan" } }); },
          keep ({ "input", "output", "attack", "release", "ratio", "scCutoff", "clipDrive", "power" }) },
        { "values out of range",
          [] { return badValues ({ { "input", "999" }, { "output", "-1e30" }, { "attack", "5" }, { "release", "-3" },
                                   { "ratio", "17" }, { "scCutoff", "1e30" }, { "clipDrive", "-0.5" }, { "power", "7" },
                                   { "clipOn", "-2" }, { "externalSc", "3" } }); },
          with (savedValues(), { { "input", 50.0f }, { "output", -40.0f }, { "attack", 0.8f }, { "release", 50.0f },
                                 { "ratio", 5.0f }, { "scCutoff", 500.0f }, { "clipDrive", 0.0f }, { "power", 1.0f },
                                 { "clipOn", 0.0f }, { "externalSc", 1.0f } }) },
        { "ratio below the first choice", [] { return badValues ({ { "ratio", "-3" } }); }, with (savedValues(), { { "ratio", 0.0f } }) },
        { "value stored as binary", [] { return frameBlock (stateText (savedValues(), { { "input", nullptr } }).replace ("id=\"input\"", "id=\"input\" base64:value=\"AAAA\"")); },
          keep ({ "input" }) },
        { "some parameters missing",
          [] { return frameBlock ("<PARAMETERS><PARAM id=\"attack\" value=\"0.25\"/><PARAM id=\"release\" value=\"900\"/></PARAMETERS>"); },
          with (unusualValues(), { { "attack", 0.25f }, { "release", 900.0f } }) },
        { "unknown ids and children",
          [] { return frameBlock (stateText (savedValues(), {}).replace ("</PARAMETERS>", "<PARAM id=\"threshold\" value=\"-3\"/><PARAM value=\"1\"/><EXTRA id=\"input\" value=\"7\"/></PARAMETERS>")); },
          savedValues() },
        { "duplicate ids",
          [] { return frameBlock (stateText (savedValues(), {}).replace ("<PARAM id=\"input\"", "<PARAM id=\"input\" value=\"7\"/><PARAM id=\"input\"")); },
          with (savedValues(), { { "input", 7.0f } }) },
    };
}
} // namespace

// Runs every case from badInputs() against one check.
class StateBadInput : public ::testing::TestWithParam<BadInput>
{
};

TEST_P (StateBadInput, ParametersStayFiniteAndInRange)
{
    const auto& c = GetParam();
    KorvexAudioProcessor processor;
    setAll (processor, unusualValues());
    // Captured after setAll, so the comparison below sees the processor's stored values, not the
    // requested ones.
    const auto before = allValues (processor);

    const auto block = c.make();
    restore (processor, block);

    EXPECT_TRUE (allFiniteAndInRange (processor));
    // An empty expected set means an exact comparison of all values; otherwise only the listed
    // values are checked, within tolerance.
    if (c.expected.empty())
        EXPECT_EQ (allValues (processor), before);
    else
        expectValues (processor, c.expected);

    // The next save is a clean block again: one finite, in-range value per parameter,
    // equal to what the parameter holds.
    const auto attributes = savedAttributes (saveState (processor));
    for (const auto* id : KorvexAudioProcessor::parameterIds)
    {
        ASSERT_EQ (attributes.count (id), 1u) << id;
        const auto& text = attributes.at (id);
        // The re-saved text must parse as a finite number, so no nan or inf text written by a
        // damaged restore can survive into the next save.
        const auto number = korvex::parseFiniteNumber (text);
        ASSERT_TRUE (number.has_value()) << id << " saved as '" << text << "'";
        EXPECT_NEAR (*number, paramValue (processor, id), 1.0e-5 * (1.0 + std::abs (*number))) << id;
    }
}

// Test names may hold only letters, digits and underscores. Punctuation such as commas and hyphens
// is dropped and spaces become underscores, so "length past the end" becomes length_past_the_end.
INSTANTIATE_TEST_SUITE_P (Cases, StateBadInput, ::testing::ValuesIn (badInputs()),
                          [] (const auto& testInfo)
                          {
                              return juce::String (testInfo.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ")
                                                                     .replaceCharacter (' ', '_').toStdString();
                          });

// A null pointer or a non-positive size must be ignored even when a valid block sits behind the
// pointer.
TEST (StateBadInputOther, NullPointerAndNegativeSizes)
{
    KorvexAudioProcessor processor;
    setAll (processor, unusualValues());
    const auto before = allValues (processor);
    const auto block = validBlock();

    processor.setStateInformation (nullptr, 0);
    processor.setStateInformation (nullptr, 100);
    processor.setStateInformation (block.getData(), 0);
    processor.setStateInformation (block.getData(), -5);
    EXPECT_EQ (allValues (processor), before);
}

TEST (StateBadInputOther, RandomDamageNeverBreaksTheParameters)
{
    const auto valid = validBlock();
    // A fixed seed makes every run damage the block the same way, and the failing round number is
    // reported.
    juce::Random random (20260101);

    for (int round = 0; round < 400; ++round)
    {
        juce::MemoryBlock damaged (valid);
        auto* bytes = static_cast<unsigned char*> (damaged.getData());
        // Each round overwrites 1 to 6 random bytes.
        const int flips = 1 + random.nextInt (6);
        for (int i = 0; i < flips; ++i)
            bytes[random.nextInt ((int) damaged.getSize())] = (unsigned char) random.nextInt (256);
        if (random.nextBool())
            damaged.setSize ((size_t) random.nextInt ((int) damaged.getSize()));

        KorvexAudioProcessor processor;
        setAll (processor, unusualValues());
        restore (processor, damaged);
        ASSERT_TRUE (allFiniteAndInRange (processor)) << "round " << round;
    }
}

//==============================================================================
// The text handed to the XML parser: well-formed UTF-8 only, up to the stated length, the end
// of the block or the first zero.
TEST (StateBlockText, FramingAndUtf8)
{
    // The optional length lets a case state a length that differs from the real byte count;
    // without it, the real count is written.
    const auto framed = [] (std::string bytes, std::optional<juce::uint32> length = {})
    {
        juce::MemoryBlock block ("VC2!", 4);
        const auto le = juce::ByteOrder::swapIfBigEndian (length.value_or ((juce::uint32) bytes.size()));
        block.append (&le, 4);
        block.append (bytes.data(), bytes.size());
        return block;
    };
    const auto text = [] (const juce::MemoryBlock& block) { return korvex::stateBlockText (block.getData(), (int) block.getSize()); };

    const struct { const char* name; juce::MemoryBlock block; std::optional<std::string> expected; } cases[] = {
        { "plain text", framed ("<A b=\"1\"/>"), "<A b=\"1\"/>" },
        { "two, three and four byte characters", framed ("\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e"), "\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e" },
        { "ends in a lead byte", framed ("ab\xe2"), "ab?" },
        { "ends in a cut three-byte character", framed ("ab\xe2\x82"), "ab??" },
        { "stray continuation byte", framed ("a\x80" "b"), "a?b" },
        { "overlong form", framed ("\xc0\x80"), "??" },
        { "surrogate", framed ("\xed\xa0\x80"), "???" },
        { "past U+10FFFF", framed ("\xf4\x90\x80\x80"), "????" },
        { "lead bytes that never start a character", framed ("\xf8\xff"), "??" },
        { "stops at the first zero", framed (std::string ("ab\0cd", 5)), "ab" },
        { "stated length shorter than the text", framed ("abcdef", 3u), "abc" },
        { "stated length past the block", framed ("abc", 1000u), "abc" },
        { "stated length cuts a character", framed ("a\xc3\xa9", 2u), "a?" },
        { "stated length zero", framed ("abc", 0u), std::nullopt },
        { "stated length negative", framed ("abc", 0xffffffffu), std::nullopt },
        { "header only", framed ("", 0u), std::nullopt },
        { "wrong magic", [] { juce::MemoryBlock b ("VC2?abcdefgh", 12); return b; }(), std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = text (c.block);
        ASSERT_EQ (result.has_value(), c.expected.has_value());
        if (result)
        {
            EXPECT_EQ (result->toStdString(), *c.expected);
        }
    }
    // A null pointer yields no text even with a positive size.
    EXPECT_FALSE (korvex::stateBlockText (nullptr, 100).has_value());
}

//==============================================================================
TEST (StateNumbers, ParseFiniteNumber)
{
    // Strings with surrounding spaces, integers, doubles and booleans are accepted, with true
    // giving 1. Trailing units, hex, non-finite text, overflow such as 1e999, a void var and
    // binary data are all rejected.
    const struct { juce::var value; std::optional<double> expected; } cases[] = {
        { "0.8", 0.8 }, { "50.0", 50.0 }, { "-6.3", -6.3 }, { "1e-05", 1.0e-5 }, { " 12 ", 12.0 },
        { 3, 3.0 }, { 2.5, 2.5 }, { true, 1.0 },
        { "", std::nullopt }, { "abc", std::nullopt }, { "0.5ms", std::nullopt }, { "0x20", std::nullopt },
        { "inf", std::nullopt }, { "-inf", std::nullopt }, { "nan", std::nullopt }, { "1e999", std::nullopt },
        { std::numeric_limits<double>::infinity(), std::nullopt },
        { std::numeric_limits<double>::quiet_NaN(), std::nullopt },
        { juce::var(), std::nullopt }, { juce::var (juce::MemoryBlock (4, true)), std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value.toString().toStdString());
        const auto parsed = korvex::parseFiniteNumber (c.value);
        ASSERT_EQ (parsed.has_value(), c.expected.has_value());
        if (parsed)
        {
            EXPECT_DOUBLE_EQ (*parsed, *c.expected);
        }
    }
}

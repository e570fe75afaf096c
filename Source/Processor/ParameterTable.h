#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <optional>

// Every parameter of the plug-in, defined once: what the host sees (id, name, range, default,
// unit and value texts) and, for the ratio, what each choice means to the compressor. The
// processor's layout, its per-block settings, the editor's controls, the command-line renderer
// and the tests all read this table.
//
// Ids and host order are how saved projects and automation find a parameter: never rename,
// remove or reorder an entry; a new parameter goes at the end.
namespace korvex::params
{
// The ratio choices: what the host lists, and the compression ratio each one runs.
namespace ratios
{
inline constexpr int count = 6;
inline constexpr std::array<const char*, count> labels { "2:1", "4:1", "8:1", "12:1", "20:1", "All Buttons In" };
inline constexpr std::array<float, count> values { 2.0f, 4.0f, 8.0f, 12.0f, 20.0f, 20.0f };
// The engraving on the front panel's ratio buttons.
inline constexpr std::array<const char*, count> panelLabels { "2:1", "4:1", "8:1", "12:1", "20:1", "ALL" };
inline constexpr int defaultIndex = 1;

// All Buttons In runs at 20:1 with faster ballistics: the attack and release times are scaled.
inline constexpr int allButtonsIn = 5;
inline constexpr float allButtonsInAttackScale = 0.4f;
inline constexpr float allButtonsInReleaseScale = 0.5f;

// Any index limited to a valid choice.
constexpr int clampIndex (int index) noexcept { return index < 0 ? 0 : (index >= count ? count - 1 : index); }
constexpr float ratioFor (int index) noexcept { return values[(size_t) clampIndex (index)]; }
constexpr bool isAllButtonsIn (int index) noexcept { return index == allButtonsIn; }

static_assert (allButtonsIn == count - 1, "All Buttons In is the last choice");
} // namespace ratios

enum class Kind
{
    continuous, // a float in its unit, snapped to the step
    choice,     // an index into the parameter's labels
    toggle      // off (0) or on (1)
};

// One parameter. Values are in the parameter's own units: dB, ms, Hz, a choice index, 0 or 1.
struct Parameter
{
    int index;          // position in host order
    const char* id;     // what hosts and saved state store; never changes
    const char* name;   // what hosts show
    Kind kind;
    float minimum;
    float maximum;
    float step;
    float skew;         // normalised position = ((v - min) / (max - min)) ^ skew
    float defaultValue;
    const char* unit;   // "" when the value has none
    int decimals;       // digits after the point in a continuous value's text
    const char* const* choices = nullptr; // a choice's labels, minimum to maximum

    juce::NormalisableRange<float> range() const;

    // A choice's raw value as a valid label index (truncated, limited to the range).
    constexpr int choiceIndex (float rawValue) const noexcept
    {
        return rawValue >= maximum ? (int) maximum : (rawValue > 0.0f ? (int) rawValue : 0);
    }

    // "0.800", "4:1", "On": the value's text as hosts show it (without the unit).
    juce::String toText (float value) const;

    // Reads typed text strictly, without the framework's guesses: a continuous value is one
    // finite number, optionally followed by the parameter's unit ("18", "18dB", "-3.5 dB"); a
    // choice is one of its labels (any case) or its index; a switch is on/off, true/false,
    // yes/no or 1/0. Anything else gives nothing. The range is not checked: see contains().
    // Hosts keep the framework's own reading of typed text.
    std::optional<float> fromText (const juce::String& text) const;

    bool contains (float value) const noexcept { return value >= minimum && value <= maximum; }
};

// clang-format off
//                                     #  id           name          kind              min     max                 step    skew   default                       unit  decimals
inline constexpr Parameter input      { 0, "input",     "Input",      Kind::continuous, -20.0f, 50.0f,              0.1f,   1.0f,  0.0f,                        "dB", 1 };
inline constexpr Parameter output     { 1, "output",    "Output",     Kind::continuous, -40.0f, 24.0f,              0.1f,   1.0f,  0.0f,                        "dB", 1 };
inline constexpr Parameter attack     { 2, "attack",    "Attack",     Kind::continuous, 0.02f,  0.8f,               0.001f, 0.4f,  0.8f,                        "ms", 3 };
inline constexpr Parameter release    { 3, "release",   "Release",    Kind::continuous, 50.0f,  1100.0f,            1.0f,   0.4f,  50.0f,                       "ms", 0 };
inline constexpr Parameter ratio      { 4, "ratio",     "Ratio",      Kind::choice,     0.0f,   ratios::count - 1,  1.0f,   1.0f,  (float) ratios::defaultIndex, "",   0, ratios::labels.data() };
inline constexpr Parameter scCutoff   { 5, "scCutoff",  "SC HPF",     Kind::continuous, 20.0f,  500.0f,             1.0f,   0.35f, 20.0f,                       "Hz", 0 };
inline constexpr Parameter power      { 6, "power",     "Power",      Kind::toggle,     0.0f,   1.0f,               1.0f,   1.0f,  1.0f,                        "",   0 };
inline constexpr Parameter clipDrive  { 7, "clipDrive", "Clip Drive", Kind::continuous, 0.0f,   24.0f,              0.1f,   1.0f,  0.0f,                        "dB", 1 };
inline constexpr Parameter clipOn     { 8, "clipOn",    "Clip On",    Kind::toggle,     0.0f,   1.0f,               1.0f,   1.0f,  1.0f,                        "",   0 };
inline constexpr Parameter limit      { 9, "limit",     "Limit",      Kind::toggle,     0.0f,   1.0f,               1.0f,   1.0f,  1.0f,                        "",   0 };
inline constexpr Parameter externalSc { 10, "externalSc", "Ext SC",   Kind::toggle,     0.0f,   1.0f,               1.0f,   1.0f,  0.0f,                        "",   0 };
// clang-format on

// Host order.
inline constexpr std::array<const Parameter*, 11> all { &input, &output, &attack, &release, &ratio, &scCutoff,
                                                        &power, &clipDrive, &clipOn, &limit, &externalSc };
inline constexpr int count = (int) all.size();

namespace detail
{
constexpr bool indicesFollowHostOrder()
{
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i]->index != (int) i)
            return false;
    return true;
}
} // namespace detail
static_assert (detail::indicesFollowHostOrder(), "each parameter's index is its place in the host order");

namespace detail
{
constexpr std::array<const char*, all.size()> idsInHostOrder()
{
    std::array<const char*, all.size()> result {};
    for (size_t i = 0; i < all.size(); ++i)
        result[i] = all[i]->id;
    return result;
}
} // namespace detail

// The ids alone, in host order.
inline constexpr auto ids = detail::idsInHostOrder();

// The table entry with this id (exact, case-sensitive), or nullptr.
const Parameter* find (const juce::String& id) noexcept;

// The framework's parameter for one table entry, with the table's range, default, unit and texts.
std::unique_ptr<juce::RangedAudioParameter> create (const Parameter&);

// A parameter-state layout of every entry, in host order.
juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

// A switch's raw value read as on or off.
constexpr bool isOn (float rawValue) noexcept { return rawValue > 0.5f; }

// One block's parameter values, by name, in their own units; switches as bools, the ratio as
// a valid choice index.
struct Values
{
    float inputDb = params::input.defaultValue;
    float outputDb = params::output.defaultValue;
    float attackMs = params::attack.defaultValue;
    float releaseMs = params::release.defaultValue;
    int ratioIndex = ratios::defaultIndex;
    float scCutoffHz = params::scCutoff.defaultValue;
    bool powerOn = isOn (params::power.defaultValue);
    float clipDriveDb = params::clipDrive.defaultValue;
    bool clipOn = isOn (params::clipOn.defaultValue);
    bool limitOn = isOn (params::limit.defaultValue);
    bool externalSc = isOn (params::externalSc.defaultValue);
};

// The atomic raw value of every parameter, looked up once by id. Reading is lock-free and
// allocation-free, for the audio thread.
class RawValues
{
public:
    explicit RawValues (juce::AudioProcessorValueTreeState&);

    float operator[] (const Parameter& p) const noexcept { return values[(size_t) p.index]->load(); }
    const std::atomic<float>* pointer (const Parameter& p) const noexcept { return values[(size_t) p.index]; }

    Values read() const noexcept;

private:
    std::array<std::atomic<float>*, all.size()> values {};
};
} // namespace korvex::params

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// Scenes for korvex-snapshot. A scene builds one component for a state given on the command
// line (--set key=value); the tool sizes it, installs a KorvexLookAndFeel, lets it settle and
// paints it into a PNG. Register a scene from any tools/snapshot/*.cpp file:
//
//   KORVEX_SNAPSHOT_SCENE ({ "lamp", "one indicator lamp; lit=0|1", 40, 40,
//                            [] (const juce::StringPairArray& state) -> std::unique_ptr<juce::Component>
//                            { ... } });
namespace korvex::snapshot
{
struct Scene
{
    juce::String name;
    juce::String description;
    int defaultWidth = 100;
    int defaultHeight = 100;
    std::function<std::unique_ptr<juce::Component> (const juce::StringPairArray& state)> make;
    // Optional: runs after the component has its size and look-and-feel, before painting
    // (drive timers by hand, press buttons, feed meter values, ...).
    std::function<void (juce::Component&, const juce::StringPairArray& state)> settle {};
    // Painted under the component; transparent black leaves the PNG's background clear.
    juce::Colour background { 0xFF202327 };
};

inline std::vector<Scene>& registry()
{
    static std::vector<Scene> scenes;
    return scenes;
}

struct Registrar
{
    explicit Registrar (Scene scene) { registry().push_back (std::move (scene)); }
};

// Typed reads of the --set values, with a fallback when the key is absent.
inline juce::String getString (const juce::StringPairArray& s, const juce::String& key, const juce::String& fallback)
{
    return s.containsKey (key) ? s[key] : fallback;
}

inline float getFloat (const juce::StringPairArray& s, const juce::String& key, float fallback)
{
    return s.containsKey (key) ? s[key].getFloatValue() : fallback;
}

inline int getInt (const juce::StringPairArray& s, const juce::String& key, int fallback)
{
    return s.containsKey (key) ? s[key].getIntValue() : fallback;
}

inline bool getBool (const juce::StringPairArray& s, const juce::String& key, bool fallback)
{
    if (! s.containsKey (key))
        return fallback;

    const auto v = s[key].trim().toLowerCase();
    return v == "1" || v == "true" || v == "on" || v == "yes";
}

// A component that draws with a lambda: the quickest way to show a static primitive.
class PaintComponent : public juce::Component
{
public:
    explicit PaintComponent (std::function<void (juce::Graphics&, juce::Rectangle<float>)> painterToUse)
        : painter (std::move (painterToUse))
    {
    }

    void paint (juce::Graphics& g) override { painter (g, getLocalBounds().toFloat()); }

private:
    std::function<void (juce::Graphics&, juce::Rectangle<float>)> painter;
};
} // namespace korvex::snapshot

#define KORVEX_SNAPSHOT_JOIN2_(a, b) a##b
#define KORVEX_SNAPSHOT_JOIN_(a, b) KORVEX_SNAPSHOT_JOIN2_ (a, b)
#define KORVEX_SNAPSHOT_SCENE(...)                                                                    \
    static const korvex::snapshot::Registrar KORVEX_SNAPSHOT_JOIN_ (korvexSnapshotScene_, __LINE__) \
    {                                                                                                 \
        korvex::snapshot::Scene __VA_ARGS__                                                           \
    }

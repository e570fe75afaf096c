// korvex-lv2-probe: loads an LV2 plug-in binary the way a host does (dlopen, lv2_descriptor),
// instantiates the plug-in with the features it requires (URID map, options with the block
// size, bounded block length), activates it, asks its state interface to store the state and
// prints what it stored. Needs nothing but the C and C++ runtime.
//
//   korvex-lv2-probe /usr/lib/lv2/Korvex.lv2/libKorvex.so https://ombrel-system.example/plugins/korvex \
//       [/usr/lib/lv2/Korvex.lv2/presets/gentle-glue.ttl ...]
//
// With preset files, each preset's state string (the "<URI>:StateString" value) is restored
// into the instance and the state stored again must be the same string: the plug-in took
// every byte of the preset.
//
// Exit status: 0 when the plug-in was found, instantiated, stored its state and gave back every
// preset unchanged; 1 otherwise.

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> uris;

LV2_URID map (LV2_URID_Map_Handle, const char* uri)
{
    for (size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri)
            return (LV2_URID) (i + 1);
    uris.emplace_back (uri);
    return (LV2_URID) uris.size();
}

const char* unmap (LV2_URID urid)
{
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : "?";
}

int storedProperties = 0;
std::string storedText; // the last string property stored
bool quiet = false;

LV2_State_Status store (LV2_State_Handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
{
    if (! quiet)
        std::printf ("  state property %s: %zu bytes of %s\n", unmap (key), size, unmap (type));
    if (type == map (nullptr, LV2_ATOM__String))
        storedText.assign (static_cast<const char*> (value), strnlen (static_cast<const char*> (value), size));
    ++storedProperties;
    return LV2_STATE_SUCCESS;
}

// The preset being restored: its key and string.
LV2_URID presetKey = 0;
std::string presetText;

const void* retrieve (LV2_State_Handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
{
    if (key != presetKey)
        return nullptr;
    *size = presetText.size() + 1;
    *type = map (nullptr, LV2_ATOM__String);
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return presetText.c_str();
}

// The string after "<uri:StateString>" in a preset file, or "" if there is none.
std::string presetState (const std::string& file, const std::string& stateKey)
{
    std::ifstream in (file);
    std::stringstream text;
    text << in.rdbuf();
    const auto all = text.str();
    const auto at = all.find ("<" + stateKey + ">");
    const auto open = at == std::string::npos ? at : all.find ('"', at);
    const auto close = open == std::string::npos ? open : all.find ('"', open + 1);
    return close == std::string::npos ? std::string() : all.substr (open + 1, close - open - 1);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 3)
    {
        std::fprintf (stderr, "Usage: korvex-lv2-probe PATH/TO/PLUGIN.so PLUGIN_URI [PRESET.ttl...]\n");
        return 2;
    }
    const std::string binary = argv[1], uri = argv[2];
    const std::string bundle = binary.substr (0, binary.find_last_of ('/') + 1);

    void* module = dlopen (binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        std::fprintf (stderr, "dlopen failed: %s\n", dlerror());
        return 1;
    }
    auto getDescriptor = reinterpret_cast<LV2_Descriptor_Function> (dlsym (module, "lv2_descriptor"));
    if (getDescriptor == nullptr)
    {
        std::fprintf (stderr, "not an LV2 binary: lv2_descriptor missing\n");
        return 1;
    }

    const LV2_Descriptor* descriptor = nullptr;
    for (uint32_t i = 0; const auto* d = getDescriptor (i); ++i)
        if (uri == d->URI)
            descriptor = d;
    if (descriptor == nullptr)
    {
        std::fprintf (stderr, "no plug-in %s in %s\n", uri.c_str(), binary.c_str());
        return 1;
    }
    std::printf ("descriptor: %s\n", descriptor->URI);

    LV2_URID_Map uridMap { nullptr, map };
    const int32_t maxBlock = 512;
    const LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, map (nullptr, LV2_BUF_SIZE__maxBlockLength), sizeof (maxBlock),
          map (nullptr, LV2_ATOM__Int), &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    const LV2_Feature mapFeature { LV2_URID__map, &uridMap };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] = { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

    LV2_Handle instance = descriptor->instantiate (descriptor, 48000.0, bundle.c_str(), features);
    if (instance == nullptr)
    {
        std::fprintf (stderr, "instantiate failed\n");
        return 1;
    }
    std::printf ("  instantiated at 48000 Hz, blocks of up to %d samples\n", (int) maxBlock);

    if (descriptor->activate != nullptr)
        descriptor->activate (instance);

    const auto* state = descriptor->extension_data != nullptr
                            ? static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface))
                            : nullptr;
    const bool stored = state != nullptr && state->save (instance, store, nullptr, 0, features) == LV2_STATE_SUCCESS
                        && storedProperties > 0;
    if (! stored)
        std::fprintf (stderr, "the plug-in stored no state\n");

    int presetFailures = 0;
    quiet = true;
    presetKey = map (nullptr, (uri + ":StateString").c_str());
    for (int i = 3; i < argc && state != nullptr; ++i)
    {
        presetText = presetState (argv[i], uri + ":StateString");
        storedText.clear();
        const bool same = ! presetText.empty()
                          && state->restore (instance, retrieve, nullptr, 0, features) == LV2_STATE_SUCCESS
                          && state->save (instance, store, nullptr, 0, features) == LV2_STATE_SUCCESS
                          && storedText == presetText;
        std::printf ("  preset %s: %s\n", argv[i], same ? "restored, stored back unchanged" : "FAILED");
        presetFailures += same ? 0 : 1;
    }

    if (descriptor->deactivate != nullptr)
        descriptor->deactivate (instance);
    descriptor->cleanup (instance);
    dlclose (module);
    return stored && presetFailures == 0 ? 0 : 1;
}

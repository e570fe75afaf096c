// korvex-vst3-probe: loads a VST3 binary the way a host does (dlopen, ModuleEntry,
// GetPluginFactory), prints the factory and its classes, and creates one instance of every
// audio-effect class. Needs nothing but the C and C++ runtime, so it runs in a bare system
// where the package was installed. korvex-lv2-probe does the same for LV2.
//
//   korvex-vst3-probe /usr/lib/vst3/Korvex.vst3/Contents/x86_64-linux/Korvex.so
//
// Exit status: 0 when the factory answered and every audio-effect class was created, 1 otherwise.

#include <pluginterfaces/base/ipluginbase.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace Steinberg;

namespace
{
std::string hex (const TUID id)
{
    std::string text;
    char byte[3];
    for (int i = 0; i < 16; ++i)
    {
        std::snprintf (byte, sizeof (byte), "%02X", (unsigned char) id[i]);
        text += byte;
    }
    return text;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fprintf (stderr, "Usage: korvex-vst3-probe PATH/TO/PLUGIN.so\n");
        return 2;
    }

    void* module = dlopen (argv[1], RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        std::fprintf (stderr, "dlopen failed: %s\n", dlerror());
        return 1;
    }

    using EntryFn = bool (*) (void*);
    using ExitFn = bool (*)();
    using FactoryFn = IPluginFactory* (*)();
    auto entry = reinterpret_cast<EntryFn> (dlsym (module, "ModuleEntry"));
    auto exitModule = reinterpret_cast<ExitFn> (dlsym (module, "ModuleExit"));
    auto getFactory = reinterpret_cast<FactoryFn> (dlsym (module, "GetPluginFactory"));
    if (entry == nullptr || exitModule == nullptr || getFactory == nullptr)
    {
        std::fprintf (stderr, "not a VST3 module: ModuleEntry, ModuleExit or GetPluginFactory missing\n");
        return 1;
    }
    if (! entry (module))
    {
        std::fprintf (stderr, "ModuleEntry failed\n");
        return 1;
    }

    int failures = 0, created = 0;
    if (IPluginFactory* factory = getFactory())
    {
        PFactoryInfo info {};
        factory->getFactoryInfo (&info);
        std::printf ("factory: %s <%s>\n", info.vendor, info.url);

        const int count = factory->countClasses();
        for (int i = 0; i < count; ++i)
        {
            PClassInfo cls {};
            if (factory->getClassInfo (i, &cls) != kResultOk)
            {
                ++failures;
                continue;
            }
            std::printf ("class %d: %s \"%s\" %s\n", i, cls.category, cls.name, hex (cls.cid).c_str());
            if (std::strcmp (cls.category, "Audio Module Class") != 0)
                continue;

            FUnknown* instance = nullptr;
            if (factory->createInstance (cls.cid, FUnknown_iid, reinterpret_cast<void**> (&instance)) == kResultOk
                && instance != nullptr)
            {
                std::printf ("  created an instance\n");
                instance->release();
                ++created;
            }
            else
            {
                std::printf ("  could not create an instance\n");
                ++failures;
            }
        }
        factory->release();
    }
    else
    {
        std::fprintf (stderr, "GetPluginFactory returned nothing\n");
        ++failures;
    }

    exitModule();
    dlclose (module);
    return failures == 0 && created > 0 ? 0 : 1;
}

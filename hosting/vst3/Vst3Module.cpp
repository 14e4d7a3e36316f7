/*
 * Finds a plug-in's library, loads it, runs its entry function and looks up the function that
 * returns its factory. The constructor does this in order and leaves the reason for a failure in
 * loadError. The destructor calls the exit function and unloads the library, so factories and
 * objects made from it must be released before then.
 */
#include "Vst3Module.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <cstring>

#if defined(_WIN32)
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

#include <sys/stat.h>

namespace
{
// A path that cannot be examined counts as no directory, so libraryInBundle passes it on
// unchanged.
bool isDirectory (const std::string& path)
{
    struct stat info {};
    return stat (path.c_str(), &info) == 0 && (info.st_mode & S_IFDIR) != 0;
}

// Trailing separators go first, or the name would come out empty: "/x/Foo.vst3/" gives "Foo". Only
// the last extension is cut, so "Foo.1.vst3" gives "Foo.1".
std::string stemOf (const std::string& bundlePath)
{
    auto path = bundlePath;
    while (! path.empty() && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();

    const auto slash = path.find_last_of ("/\\");
    auto name = slash == std::string::npos ? path : path.substr (slash + 1);
    const auto dot = name.rfind ('.');
    return dot == std::string::npos ? name : name.substr (0, dot);
}
} // namespace

std::string Vst3Module::libraryInBundle (const std::string& bundlePath)
{
    if (! isDirectory (bundlePath))
        return bundlePath;

#if defined(_WIN32)
    return bundlePath + "/Contents/x86_64-win/" + stemOf (bundlePath) + ".vst3";
#else
    return bundlePath + "/Contents/x86_64-linux/" + stemOf (bundlePath) + ".so";
#endif
}

Vst3Module::Vst3Module (const std::string& libraryPath)
{
#if defined(_WIN32)
    handle = reinterpret_cast<void*> (LoadLibraryA (libraryPath.c_str()));
    if (handle == nullptr)
    {
        loadError = "LoadLibrary failed for " + libraryPath;
        return;
    }

    using InitFunction = bool (PLUGIN_API*) ();
    if (auto* init = reinterpret_cast<InitFunction> (findSymbol ("InitDll")); init != nullptr && ! init())
        loadError = "InitDll returned false";
#else
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call, and RTLD_LOCAL keeps
    // the plug-in's symbols from resolving those of libraries loaded afterwards.
    handle = dlopen (libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        loadError = dlerror();
        return;
    }

    using EntryFunction = bool (*) (void*);
    if (auto* entry = reinterpret_cast<EntryFunction> (findSymbol ("ModuleEntry")); entry != nullptr && ! entry (handle))
        loadError = "ModuleEntry returned false";
#endif

    getFactoryFunction = reinterpret_cast<GetFactoryFunction> (findSymbol ("GetPluginFactory"));
    // An earlier message from the entry function is kept, not overwritten.
    if (getFactoryFunction == nullptr && loadError.empty())
        loadError = "GetPluginFactory is not exported";
}

Vst3Module::~Vst3Module()
{
    if (handle == nullptr)
        return;

#if defined(_WIN32)
    using ExitFunction = bool (PLUGIN_API*) ();
    // The exit function is part of the library, so it has to run before the unload.
    if (auto* exitDll = reinterpret_cast<ExitFunction> (findSymbol ("ExitDll")))
        exitDll();
    FreeLibrary (reinterpret_cast<HMODULE> (handle));
#else
    using ExitFunction = bool (*) ();
    if (auto* moduleExit = reinterpret_cast<ExitFunction> (findSymbol ("ModuleExit")))
        moduleExit();
    dlclose (handle);
#endif
}

void* Vst3Module::findSymbol (const char* name) const
{
#if defined(_WIN32)
    return reinterpret_cast<void*> (GetProcAddress (reinterpret_cast<HMODULE> (handle), name));
#else
    return dlsym (handle, name);
#endif
}

bool Vst3Module::exports (const char* symbolName) const
{
    // The handle is tested first because dlsym may take a null handle as a request to search the
    // whole process.
    return handle != nullptr && findSymbol (symbolName) != nullptr;
}

Steinberg::IPluginFactory* Vst3Module::createFactory() const
{
    return getFactoryFunction != nullptr ? getFactoryFunction() : nullptr;
}

bool Vst3Module::findAudioModuleClass (Steinberg::IPluginFactory& factory, Steinberg::TUID classId)
{
    for (Steinberg::int32 index = 0; index < factory.countClasses(); ++index)
    {
        Steinberg::PClassInfo info {};
        // The first match wins. The comparison is bounded by the field's size, so a category that
        // fills it without a terminator is not read past its end.
        if (factory.getClassInfo (index, &info) == Steinberg::kResultOk
            && std::strncmp (info.category, kVstAudioEffectClass, sizeof (info.category)) == 0)
        {
            std::memcpy (classId, info.cid, sizeof (Steinberg::TUID));
            return true;
        }
    }
    // classId is left untouched here, which keeps the caller's initial value.
    return false;
}

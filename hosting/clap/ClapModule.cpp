/*
 * Opens a CLAP library and brings it up in steps: find clap_entry, check its version, init it,
 * fetch the factory. Each failure stores a message and leaves factory null, while handle and
 * initialised tell the destructor what to undo.
 */
#include "ClapModule.h"

#include <cstring>

#if defined(_WIN32)
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

ClapModule::ClapModule (const std::string& path)
{
#if defined(_WIN32)
    handle = reinterpret_cast<void*> (LoadLibraryA (path.c_str()));
    if (handle == nullptr)
    {
        loadError = "LoadLibrary failed for " + path;
        return;
    }
    auto* symbol = reinterpret_cast<void*> (GetProcAddress (reinterpret_cast<HMODULE> (handle), "clap_entry"));
#else
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL keeps
    // the module's symbols from serving libraries loaded later.
    handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        loadError = dlerror();
        return;
    }
    auto* symbol = dlsym (handle, "clap_entry");
#endif

    entry = static_cast<const clap_plugin_entry*> (symbol);
    if (entry == nullptr)
    {
        loadError = "the library exports no clap_entry";
        return;
    }
    if (! clap_version_is_compatible (entry->clap_version))
    {
        loadError = "the entry's CLAP version is not one this host speaks";
        return;
    }
    if (entry->init == nullptr || ! entry->init (path.c_str()))
    {
        loadError = "clap_entry.init failed";
        return;
    }
    initialised = true;

    factory = static_cast<const clap_plugin_factory*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
    // Init has succeeded by now, so the destructor still owes the entry a deinit.
    if (factory == nullptr)
        loadError = "the entry offers no plug-in factory";
}

ClapModule::~ClapModule()
{
    if (initialised)
        entry->deinit();

    if (handle == nullptr)
        return;
#if defined(_WIN32)
    FreeLibrary (reinterpret_cast<HMODULE> (handle));
#else
    dlclose (handle);
#endif
}

#pragma once

// A CLAP module as a host loads it: the library opened by path, its clap_entry
// initialised with that path, and its plug-in factory. Plain C interfaces only, so
// the same code builds for Linux and, cross-compiled, for Windows.

#include <clap/clap.h>

#include <string>

class ClapModule
{
public:
    explicit ClapModule (const std::string& path);
    // Calls the entry's deinit (when init succeeded) and unloads the library.
    ~ClapModule();

    ClapModule (const ClapModule&) = delete;
    ClapModule& operator= (const ClapModule&) = delete;

    bool isLoaded() const { return factory != nullptr; }
    const std::string& error() const { return loadError; }

    const clap_plugin_entry* entry = nullptr;
    const clap_plugin_factory* factory = nullptr;

private:
    void* handle = nullptr;
    bool initialised = false;
    std::string loadError;
};

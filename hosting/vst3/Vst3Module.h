#pragma once

// A minimal VST3 host for tests: loads a module bundle or library by path, runs its
// entry point and hands out its factory. Uses only the SDK's interface headers, so
// the same code builds for Linux and, cross-compiled, for Windows.

#include "pluginterfaces/base/ipluginbase.h"

#include <string>

class Vst3Module
{
public:
    // Loads the library at libraryPath and calls the platform's module entry.
    explicit Vst3Module (const std::string& libraryPath);
    ~Vst3Module();

    Vst3Module (const Vst3Module&) = delete;
    Vst3Module& operator= (const Vst3Module&) = delete;

    bool isLoaded() const { return handle != nullptr && getFactoryFunction != nullptr; }
    const std::string& error() const { return loadError; }

    // A new reference to a factory object (the caller releases it), or null.
    Steinberg::IPluginFactory* createFactory() const;

    // Finds the factory's audio module class by its category, as hosts do (the order
    // of the classes is the module's own); false when it has none.
    static bool findAudioModuleClass (Steinberg::IPluginFactory& factory, Steinberg::TUID classId);

    // True when the library exports the named function.
    bool exports (const char* symbolName) const;

    // Path of the library inside a bundle folder (or the path itself for a file).
    static std::string libraryInBundle (const std::string& bundlePath);

private:
    using GetFactoryFunction = Steinberg::IPluginFactory* (PLUGIN_API*) ();

    void* findSymbol (const char* name) const;

    void* handle = nullptr;
    GetFactoryFunction getFactoryFunction = nullptr;
    std::string loadError;
};

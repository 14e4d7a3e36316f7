#pragma once

// The built VST3 module, loaded once per fuzzing process, with one instance whose
// parameters all stand away from their defaults (the baseline every input starts
// from). The module is taken from VELUNOR_FUZZ_MODULE in the environment, or the one
// this build made.

#include "ChunkedStream.h"
#include "FuzzSupport.h"
#include "HashedParameterId.h"
#include "ParameterTable.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"

#include <memory>
#include <vector>

namespace velunor::fuzz
{
struct ModuleUnderFuzz
{
    std::unique_ptr<Vst3Module> module;
    Steinberg::IPluginFactory* factory = nullptr;
    std::unique_ptr<Vst3Instance> instance;
    std::vector<char> baseline;

    explicit ModuleUnderFuzz (const char* fuzzer)
    {
        const char* bundle = std::getenv ("VELUNOR_FUZZ_MODULE");
        module = std::make_unique<Vst3Module> (Vst3Module::libraryInBundle (bundle != nullptr ? bundle : VELUNOR_FUZZ_MODULE));
        factory = module->createFactory();
        if (factory == nullptr)
            fail (fuzzer, ("the module did not load: " + module->error()).c_str());

        instance = std::make_unique<Vst3Instance> (*factory);
        if (! instance->isValid())
            fail (fuzzer, "no instance");

        ParameterChanges changes;
        for (std::size_t i = 0; i < parameterTable.size(); ++i)
            changes.set (hashedParameterId (parameterTable[i].id), 0.9 - 0.07 * static_cast<double> (i));

        instance->startProcessing (48000.0, 32);
        std::vector<float> left (32), right (32);
        instance->process (left, right, &changes);
        instance->stopProcessing();
        baseline = instance->saveState();
    }

    // Hands the bytes to the component as a host usually does: a sizeable stream
    // delivering everything at once.
    Steinberg::tresult restore (const std::vector<char>& bytes)
    {
        ChunkedStream stream (bytes, bytes.size() + 1, static_cast<Steinberg::int64> (bytes.size()));
        return instance->component->setState (&stream);
    }
};
} // namespace velunor::fuzz

#pragma once

// A framework-free LV2 host on Debian's lilv: loads a bundle, instantiates its plug-in
// with the features the framework's LV2 client needs (URID map and unmap, options
// with the largest block length, bounded block length), connects every port, and
// runs blocks with patch messages on the control port. It saves and restores the
// plug-in's state through its state interface with the host's own store and
// retrieve functions, so that a check or a fuzzer can hand it any value of any type.

#include "Lv2HostParts.h"

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// What a state property holds, as the host keeps it.
struct Lv2StateValue
{
    std::vector<char> bytes;
    LV2_URID type = 0;
};

class Lv2Instance
{
public:
    // Throws std::runtime_error when the bundle has no such plug-in or it does not instantiate.
    Lv2Instance (const std::string& bundlePath, const std::string& pluginUri, double sampleRate, int maxBlock);
    ~Lv2Instance();

    Lv2Instance (const Lv2Instance&) = delete;
    Lv2Instance& operator= (const Lv2Instance&) = delete;

    LV2_URID urid (const char* uri) { return urids.map (uri); }
    const char* uriOf (LV2_URID id) const { return urids.unmap (id); }

    // Properties saved by another instance, whose map numbers URIs differently, in this one's numbers.
    std::unordered_map<LV2_URID, Lv2StateValue> adopted (const std::unordered_map<LV2_URID, Lv2StateValue>& properties,
                                                         const Lv2Instance& savedBy);

    // A patch:Set of a parameter (its URI) to an atom of the given type and body, queued
    // for the next block. The body is copied as it is, whatever its size.
    void queuePatchSet (const std::string& propertyUri, LV2_URID valueType, const void* body, std::uint32_t bodySize);
    // A patch:Get for all parameters, queued for the next block.
    void queuePatchGet();

    // Runs one block of silence of the given length (at most the largest block) with
    // the queued messages, and returns the values the plug-in reported, by property URI.
    std::unordered_map<std::string, float> run (int numSamples);

    // The plug-in's state through its state interface: the properties it stored.
    std::unordered_map<LV2_URID, Lv2StateValue> saveState();
    // Hands the plug-in the given properties; returns what its restore answered.
    LV2_State_Status restoreState (const std::unordered_map<LV2_URID, Lv2StateValue>& properties);

    const std::vector<float>& output (int channel) const { return ports.audio[ports.audioOutputs.at (static_cast<std::size_t> (channel))]; }

private:
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    lv2host::UridMap urids;
    std::int32_t maxBlockLength;
    std::vector<LV2_Feature> featureStore;
    std::vector<const LV2_Feature*> features;
    std::vector<LV2_Options_Option> options;
    lv2host::PortBuffers ports;
    std::vector<std::vector<std::uint8_t>> queued;
    bool active = false;
};

#pragma once

// What the hostile-host checks share: the module's factory, states moved through the
// audio path, a stopwatch for calls that must return promptly, and the process's peak
// memory for set-ups that must not take gigabytes.

#include "CheckRunner.h"
#include "HostObjects.h"
#include "Vst3Instance.h"

#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

struct Factory
{
    Steinberg::IPluginFactory& factory;
    Steinberg::TUID audioModule;
};

// The bypass parameter the framework adds, 'byps'.
constexpr Steinberg::Vst::ParamID bypassId = 0x62797073;

// Anything that takes longer than this has hung, on any machine these checks run on;
// the module answers every case here in milliseconds.
constexpr std::chrono::seconds promptly { 3 };

class Stopwatch
{
public:
    bool withinPromptly() const { return std::chrono::steady_clock::now() - started < promptly; }

private:
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// Moves a few parameters through the audio path, as host automation does.
void moveParameters (Vst3Instance& instance, std::initializer_list<std::pair<const char*, double>> positions,
                     bool bypass = false);

// The state saved after handing `state` to setState, and what setState answered.
std::vector<char> restoreResultState (Vst3Instance& instance, std::vector<char> state, Steinberg::tresult& result);

std::vector<char> bytesOf (const std::string& text);

// The largest amount of memory the process has held so far, in bytes.
std::size_t peakMemoryBytes();

void checkStateStreams (CheckRunner& checks, const Factory& module);
void checkRefusedStates (CheckRunner& checks, const Factory& module);
void checkPrivateDataTrailers (CheckRunner& checks, const Factory& module);
void checkEndlessStreams (CheckRunner& checks, const Factory& module);
void checkControllerStateCalls (CheckRunner& checks, const Factory& module);

void checkNonFiniteParameterValues (CheckRunner& checks, const Factory& module);
void checkLongBlocks (CheckRunner& checks, const Factory& module);
void checkProcessArguments (CheckRunner& checks, const Factory& module);
void checkSetupLimits (CheckRunner& checks, const Factory& module);

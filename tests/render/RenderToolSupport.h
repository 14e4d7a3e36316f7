#pragma once

// Running velunor-render as a user does, and the audio files it reads and writes,
// through an independent reader (libsndfile).

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct Audio
{
    double sampleRate = 48000.0;
    std::vector<std::vector<float>> channels;

    size_t frames() const { return channels.empty() ? 0 : channels.front().size(); }
};

struct AudioFile
{
    Audio audio;
    int format = 0; // libsndfile's SF_FORMAT_* bits
};

AudioFile readAudio (const juce::File& file);
void writeAudio (const juce::File& file, const Audio& audio, int format);

// Noise bursts and tones that excite every part of the reverb; the same every run.
Audio testSignal (double sampleRate, int channels, double seconds);

// The largest difference between two recordings of the same length.
float largestDifference (const Audio& a, const Audio& b);

// Empty when the two are the same to the bit; otherwise where they first differ.
std::string differenceBetween (const Audio& a, const Audio& b);

struct ToolRun
{
    int exitCode = -1;
    std::string output; // standard output and standard error together
    // Known for runs through RenderProcess only.
    double cpuSeconds = 0.0;
    double peakMegabytes = 0.0; // the largest resident set
};

ToolRun runCommand (const juce::StringArray& command);
ToolRun runRender (const juce::StringArray& arguments);

juce::File vst3Bundle();
juce::File lv2Bundle();

// A parameter setting as typed for the tool and as given to the processor here;
// they may differ in spelling ("sunny tape" and "Sunny Tape").
struct Setting
{
    const char* identifier;
    const char* typed;
    const char* canonical;
};

juce::StringArray setArguments (const std::vector<Setting>& settings);

// Runs the plug-in's processor in this process over the input followed by
// silence, `blockSize` frames at a time, and returns the first `frames` frames.
Audio renderInProcess (const Audio& input, int blockSize, const std::vector<Setting>& settings, size_t frames);

// A fresh folder per test, removed afterwards.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    juce::StringArray names() const;

private:
    juce::File folder;
};

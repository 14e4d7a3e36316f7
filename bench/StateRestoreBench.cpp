// How long setStateInformation takes on states a host may hand over: a sound
// state of ours, the largest and slowest texts the strict reader still accepts, and
// damaged or hostile blocks that must be refused within milliseconds, however large
// (the framework's XML reader would hang, recurse or run for seconds on several).

#include "CorvanelAudioProcessor.h"
#include "HostileText.h"
#include "StateLayout.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
juce::MemoryBlock blockAround (const std::string& text)
{
    const auto block = velunor::state::processorStateAround (text);
    return { block.data(), block.size() };
}

// The most work a state within every limit asks of the reader: 64 KiB of elements
// with as many attributes as an element may carry, every name distinct.
std::string largestAccepted()
{
    std::string text = "<PARAMETERS>";
    for (int element = 0; text.size() < 64 * 1024 - 900; ++element)
    {
        text += "<e" + std::to_string (element);
        for (int attribute = 0; attribute < 64 && text.size() < 64 * 1024 - 900; ++attribute)
            text += " a" + std::to_string (attribute) + "=\"&#233;\"";
        text += "/>";
    }
    return text + "</PARAMETERS>";
}

// As many different names as fit: each one a new identifier for the framework to keep.
std::string distinctNames()
{
    std::string text = "<PARAMETERS>";
    for (int element = 0; text.size() < 64 * 1024 - 900; ++element)
    {
        text += "<e" + std::to_string (element);
        for (int attribute = 0; attribute < 64 && text.size() < 64 * 1024 - 900; ++attribute)
            text += " n" + std::to_string (element * 64 + attribute) + "=''";
        text += "/>";
    }
    return text + "</PARAMETERS>";
}

juce::MemoryBlock stateFor (int which)
{
    switch (which)
    {
        case 0:
        {
            const juce::ScopedJuceInitialiser_GUI framework;
            CorvanelAudioProcessor processor;
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            return block;
        }
        case 1: return blockAround ("<PARAMETERS a=\"0\xac\xbf\xbb\xa6\"/>");
        case 2: return blockAround ("<!DOCTYPE P [<!ENTITY a \"&a;\">]><PARAMETERS a=\"&a;\"/>");
        case 3: return blockAround ("<PARAMETERS>" + repeated ("<a>", 40000) + repeated ("</a>", 40000) + "</PARAMETERS>");
        case 4: return blockAround ("<PARAMETERS" + repeated (" a=\"\"", 50000) + "/>");
        case 5: return blockAround ("<PARAMETERS>" + repeated ("<a/>", 500) + "</PARAMETERS>");
        case 6: return blockAround ("<PARAMETERS note=\"" + std::string (60 * 1024, 'n') + "\"/>");
        case 7: return blockAround (std::string (8 * 1024 * 1024, ' ') + "<PARAMETERS/>");
        case 8: return juce::MemoryBlock (64 * 1024 * 1024, true);
        case 9: return blockAround ("<A><B/<?x?>>");
        case 10: return blockAround ("<PARAMETERS><X base64:a=\"2000000000.A\"/></PARAMETERS>");
        case 11: return blockAround (largestAccepted());
        case 12: return blockAround (largestAccepted().substr (0, 64 * 1024 - 20) + "<X");
        case 13: return blockAround ("<PARAMETERS>" + repeated ("<a>", 15) + repeated ("</a>", 15) + "</PARAMETERS>");
        default: return blockAround (distinctNames());
    }
}

const char* const stateNames[] = {
    "sound state of ours",
    "invalid UTF-8 (hung the XML reader)",
    "self-referencing entity",
    "nested 40,000 deep",
    "50,000 attributes",
    "500 children (accepted)",
    "60 KiB attribute (accepted)",
    "8 MiB of white space",
    "64 MiB of zeros",
    "processing instruction in a tag (hung the XML reader)",
    "base64 attribute of 2e9 bytes (took 3.9 GB)",
    "64 KiB of children with 64 attributes each (accepted)",
    "the same, cut short (refused at its end)",
    "nested 16 deep (accepted)",
    "64 KiB of names all different (refused at the 257th)",
};

void restoreState (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    CorvanelAudioProcessor processor;
    const auto block = stateFor (static_cast<int> (state.range (0)));
    state.SetLabel (stateNames[state.range (0)]);

    for (auto _ : state)
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (block.getSize()));
}
} // namespace

BENCHMARK (restoreState)->DenseRange (0, 14)->Unit (benchmark::kMicrosecond);

// The audio thread processes blocks while the message thread does everything a
// host and a user do at once: saves and restores the state, automates every
// parameter, opens and closes the editor. Run under ThreadSanitizer (README,
// "Sanitizers") this shows any data race between the two; in the ordinary suite it
// shows that the audio stays sound throughout.

#include "CorvanelAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace
{
constexpr int blockSize = 256;

// Processes blocks of noise until told to stop; counts them and watches the output.
class AudioThread
{
public:
    explicit AudioThread (CorvanelAudioProcessor& processorToRun) : processor (processorToRun), thread ([this] { run(); }) {}

    ~AudioThread() { stop(); }

    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }

    void waitForBlocks (int count) const
    {
        while (blocks.load() < count && ! stopping)
            std::this_thread::yield();
    }

    std::atomic<int> blocks { 0 };
    std::atomic<bool> allFinite { true };

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);

        while (! stopping)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, random.nextFloat() - 0.5f);

            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        allFinite = false;

            ++blocks;
        }
    }

    CorvanelAudioProcessor& processor;
    std::atomic<bool> stopping { false };
    std::thread thread;
};
} // namespace

TEST (ConcurrencyStress, AudioRunsOnWhileTheMessageThreadSavesRestoresAutomatesAndOpensEditors)
{
    CorvanelAudioProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);

    juce::MemoryBlock firstState;
    processor.getStateInformation (firstState);

    AudioThread audio (processor);
    audio.waitForBlocks (1);

    juce::Random random (7);
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    const auto parameters = processor.getParameters();

    for (int round = 0; round < 200; ++round)
    {
        for (auto* parameter : parameters)
            parameter->setValueNotifyingHost (random.nextFloat());

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        processor.setStateInformation (firstState.getData(), static_cast<int> (firstState.getSize()));
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

        if (round % 20 == 0)
            editor.reset (processor.createEditorIfNeeded());
        else if (round % 20 == 10)
            editor.reset();
    }

    editor.reset();
    const auto blocksDuringWork = audio.blocks.load();
    audio.stop();

    EXPECT_GT (blocksDuringWork, 1);
    EXPECT_TRUE (audio.allFinite.load());
}

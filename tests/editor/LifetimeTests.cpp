// Closing the editor while the host automates parameters from its own thread:
// updates already queued for the closed editor's controls must be dropped with
// their attachments, never delivered to destroyed controls. Run this under a
// sanitizer to see the difference between "did not crash" and "was safe".

#include "EditorTestSupport.h"

#include <atomic>
#include <thread>

namespace
{
// Sweeps every parameter, the way automation lanes would, until told to stop.
class AutomationThread
{
public:
    explicit AutomationThread (CorvanelAudioProcessor& processorToAutomate)
        : processor (processorToAutomate), thread ([this] { run(); })
    {
    }

    ~AutomationThread()
    {
        stop();
    }

    void stop()
    {
        keepRunning = false;
        if (thread.joinable())
            thread.join();
    }

    int sweeps() const { return completedSweeps.load(); }

private:
    void run()
    {
        const auto parameters = processor.getParameters();
        for (int step = 0; keepRunning; ++step)
        {
            for (auto* parameter : parameters)
            {
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (float (step % 17) / 16.0f);
                parameter->endChangeGesture();
            }
            ++completedSweeps;
        }
    }

    CorvanelAudioProcessor& processor;
    std::atomic<bool> keepRunning { true };
    std::atomic<int> completedSweeps { 0 };
    std::thread thread;
};
} // namespace

TEST (EditorLifetime, ClosingWhileAutomatedLeavesNothingBehind)
{
    CorvanelAudioProcessor processor;
    AutomationThread automation (processor);

    for (int round = 0; round < 60; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        // Let some queued updates reach the live controls, leave others pending.
        pumpMessagesUntil ([] { return false; }, 2);
        // Closed as a host's wrapper closes it: the processor lets go of it first.
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        pumpPendingMessages();
    }

    const auto sweepsWhileOpen = automation.sweeps();
    automation.stop();
    EXPECT_GT (sweepsWhileOpen, 0) << "the automation ran while editors came and went";

    // Whatever is still queued is for destroyed editors and must go nowhere.
    pumpPendingMessages();

    // A fresh editor still binds: it shows the values the automation left.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto* freeze = controlAt<juce::ToggleButton> (*editor, freezeButtonArea.getCentre());
    auto* selector = controlAt<juce::ComboBox> (*editor, selectorArea.getCentre());
    ASSERT_NE (freeze, nullptr);
    ASSERT_NE (selector, nullptr);
    EXPECT_EQ (freeze->getToggleState(), processor.parameterState.getRawParameterValue ("freeze")->load() > 0.5f);
    EXPECT_EQ (selector->getSelectedId(),
               int (processor.parameterState.getRawParameterValue ("quality")->load()) + 1);
}

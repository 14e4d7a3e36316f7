#pragma once

#include "CorvanelAudioProcessor.h"
#include "EditorPictureProbes.h"
#include "PixelMeasures.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A fresh processor with its editor open, as a host holds them.
class EditorTest : public ::testing::Test
{
protected:
    CorvanelAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor { processor.createEditor() };

    void setPlain (const juce::String& parameterID, float plainValue);
    float plain (const juce::String& parameterID);
    // Where each knob points now, for checking a picture of this editor.
    KnobPosition currentKnobPositions();
};

// Renders a component and its children the way the window shows them.
juce::Image render (juce::Component& component);

// The caption label showing `text`, or nothing.
juce::Label* findCaption (juce::Component& editor, const juce::String& text);

// The knob that becomes a child just before its caption.
juce::Slider* knobOf (juce::Component& editor, const juce::Label& caption);

template <typename ComponentType>
ComponentType* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* match = dynamic_cast<ComponentType*> (child))
            return match;
    return nullptr;
}

// Delivers pending messages (attachment updates posted from other threads)
// until `done` holds or the time runs out; returns `done()`.
bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMilliseconds = 2000);

// Delivers whatever messages are pending now.
void pumpPendingMessages();

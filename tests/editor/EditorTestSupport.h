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

// The component a click at `point` of the editor lands on, or nothing.
juce::Component* componentAt (juce::Component& editor, juce::Point<int> point);

// The control a click at `point` of the editor reaches (the component under the
// point, or the nearest of its parents of that type), or nothing.
template <typename ComponentType>
ComponentType* controlAt (juce::Component& editor, juce::Point<int> point)
{
    for (auto* component = componentAt (editor, point); component != nullptr && component != &editor;
         component = component->getParentComponent())
        if (auto* match = dynamic_cast<ComponentType*> (component))
            return match;
    return nullptr;
}

// A user's hand on the mouse, delivered straight to the component under the
// pointer: press at `start` (editor coordinates), move by `offset` in a few
// steps, let go.
void dragMouse (juce::Component& editor, juce::Point<int> start, juce::Point<int> offset);

// A double click at `point` of the editor.
void doubleClick (juce::Component& editor, juce::Point<int> point);

// The darkest red level in an area of a picture (the ink is 5, the paper 255).
int darkestIn (const juce::Image& picture, juce::Rectangle<int> area);

// Delivers pending messages (attachment updates posted from other threads)
// until `done` holds or the time runs out; returns `done()`.
bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMilliseconds = 2000);

// Delivers whatever messages are pending now.
void pumpPendingMessages();

/*
 * Lets the editor tests work without a window on screen: it draws components into images, plays
 * mouse gestures and delivers queued messages. A gesture looks up the component under its starting
 * point once, translates the point into that component's coordinates and calls its mouse handlers
 * directly. Changes posted from another thread reach the controls only while a test pumps
 * messages.
 */
#include "EditorTestSupport.h"

#include "ProcessorTestSupport.h"

#include <algorithm>

// The framework's own message pump step, defined on Linux and Windows. The
// plug-in build does not permit modal loops, so runDispatchLoopUntil is absent.
#if JUCE_MAJOR_VERSION >= 8
namespace juce::detail
{
// Declared by hand, so namespace and signature must match the framework's definition or the tests
// do not link.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail
namespace
{
using juce::detail::dispatchNextMessageOnSystemQueue;
}
#else
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce
namespace
{
using juce::dispatchNextMessageOnSystemQueue;
}
#endif

// The leading :: picks the free function; without it the call would find this two-argument member
// and not compile.
void EditorTest::setPlain (const juce::String& parameterID, float value)
{
    ::setPlain (processor, parameterID, value);
}

float EditorTest::plain (const juce::String& parameterID)
{
    return plainValue (processor, parameterID);
}

KnobPosition EditorTest::currentKnobPositions()
{
    // Reads the processor at each call, as a value from 0 to 1, so it follows later changes but
    // must not outlive the fixture.
    return [this] (const juce::String& parameterID)
    { return processor.parameterState.getParameter (parameterID)->getValue(); };
}

juce::Image render (juce::Component& component)
{
    // At the default scale of 1 a picture pixel is an editor coordinate, which the fixed probes
    // rely on.
    return component.createComponentSnapshot (component.getLocalBounds());
}

namespace
{
juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position, juce::Point<float> pressedAt,
                             int clicks, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &target,
             &target,
             now,
             pressedAt,
             now,
             clicks,
             dragged };
}
} // namespace

juce::Component* componentAt (juce::Component& editor, juce::Point<int> point)
{
    // The editor is on no screen here, and the framework finds nothing in a hidden
    // component; its children, topmost first, are asked as a click would ask them.
    for (int index = editor.getNumChildComponents(); --index >= 0;)
    {
        auto* child = editor.getChildComponent (index);
        if (auto* hit = child->getComponentAt (child->getLocalPoint (&editor, point)))
            return hit;
    }
    // A point on the editor's bare background counts as nothing hit.
    return nullptr;
}

void dragMouse (juce::Component& editor, juce::Point<int> start, juce::Point<int> offset)
{
    auto* target = componentAt (editor, start);
    if (target == nullptr)
        return;

    // The component found at the press receives the whole gesture, even when the pointer leaves
    // it.
    const auto pressedAt = target->getLocalPoint (&editor, start).toFloat();
    target->mouseDown (mouseEvent (*target, pressedAt, pressedAt, 1, false));

    constexpr int steps = 8;
    for (int step = 1; step <= steps; ++step)
    {
        // Measured from the press, not the last step: an offset of (0, -40) moves 5 pixels at a
        // time and ends exactly on -40.
        const auto at = pressedAt + offset.toFloat() * (float (step) / float (steps));
        target->mouseDrag (mouseEvent (*target, at, pressedAt, 1, true));
    }
    const auto releasedAt = pressedAt + offset.toFloat();
    target->mouseUp (mouseEvent (*target, releasedAt, pressedAt, 1, true));
}

void doubleClick (juce::Component& editor, juce::Point<int> point)
{
    auto* target = componentAt (editor, point);
    if (target == nullptr)
        return;

    const auto at = target->getLocalPoint (&editor, point).toFloat();
    target->mouseDown (mouseEvent (*target, at, at, 1, false));
    target->mouseUp (mouseEvent (*target, at, at, 1, false));
    // The second press carries a click count of 2, which tells it from two single clicks.
    target->mouseDown (mouseEvent (*target, at, at, 2, false));
    target->mouseDoubleClick (mouseEvent (*target, at, at, 2, false));
    target->mouseUp (mouseEvent (*target, at, at, 2, false));
}

int darkestIn (const juce::Image& picture, juce::Rectangle<int> area)
{
    // An empty area gives 255. The area must lie inside the picture, since a pixel outside reads
    // as transparent black, level 0.
    int darkest = 255;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            darkest = std::min (darkest, int (picture.getPixelAt (x, y).getRed()));
    return darkest;
}

bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + juce::uint32 (timeoutMilliseconds);

    while (! done() && juce::Time::getMillisecondCounter() < deadline)
    {
#if JUCE_MODAL_LOOPS_PERMITTED
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
#else
        // Delivers one message per round, so the condition is checked after each; the short sleep
        // keeps an empty queue from spinning.
        if (! dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
#endif
    }

    // Asked once more, so a condition met by the last message counts even past the deadline.
    return done();
}

void pumpPendingMessages()
{
#if JUCE_MODAL_LOOPS_PERMITTED
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
#else
    // Also delivers messages that the handlers post meanwhile, until the queue is empty.
    while (dispatchNextMessageOnSystemQueue (true))
    {
    }
#endif
}

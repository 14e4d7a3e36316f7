#include "EditorTestSupport.h"

#include "ProcessorTestSupport.h"

// The framework's own message pump step, defined on Linux and Windows. The
// plug-in build does not permit modal loops, so runDispatchLoopUntil is absent.
#if JUCE_MAJOR_VERSION >= 8
namespace juce::detail
{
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
    return [this] (const juce::String& parameterID)
    { return processor.parameterState.getParameter (parameterID)->getValue(); };
}

juce::Image render (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds());
}

juce::Label* findCaption (juce::Component& editor, const juce::String& text)
{
    for (auto* child : editor.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText() == text)
            return label;
    return nullptr;
}

juce::Slider* knobOf (juce::Component& editor, const juce::Label& caption)
{
    const auto index = editor.getIndexOfChildComponent (&caption);
    if (index <= 0)
        return nullptr;
    return dynamic_cast<juce::Slider*> (editor.getChildComponent (index - 1));
}

bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + juce::uint32 (timeoutMilliseconds);

    while (! done() && juce::Time::getMillisecondCounter() < deadline)
    {
#if JUCE_MODAL_LOOPS_PERMITTED
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
#else
        if (! dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
#endif
    }

    return done();
}

void pumpPendingMessages()
{
#if JUCE_MODAL_LOOPS_PERMITTED
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
#else
    while (dispatchNextMessageOnSystemQueue (true))
    {
    }
#endif
}

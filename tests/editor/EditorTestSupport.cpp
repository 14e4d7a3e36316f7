#include "EditorTestSupport.h"

#include "ProcessorTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if ! JUCE_MODAL_LOOPS_PERMITTED
namespace juce
{
// The framework's own message pump step, defined on Linux and Windows. The
// plug-in build does not permit modal loops, so runDispatchLoopUntil is absent.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce
#endif

void EditorTest::setPlain (const juce::String& parameterID, float value)
{
    ::setPlain (processor, parameterID, value);
}

float EditorTest::plain (const juce::String& parameterID)
{
    return plainValue (processor, parameterID);
}

juce::Image render (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds());
}

bool sameColour (juce::Colour actual, juce::Colour expected, int tolerance)
{
    const auto close = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs (int (a) - int (b)) <= tolerance; };
    return close (actual.getRed(), expected.getRed()) && close (actual.getGreen(), expected.getGreen())
           && close (actual.getBlue(), expected.getBlue()) && close (actual.getAlpha(), expected.getAlpha());
}

float inkCoverage (juce::Colour pixel, juce::Colour background)
{
    constexpr float inkLevel = 5.0f;
    const auto coverage = (float (background.getRed()) - float (pixel.getRed())) / (float (background.getRed()) - inkLevel);
    return std::clamp (coverage, 0.0f, 1.0f);
}

juce::Point<float> inkCentroid (const juce::Image& image, juce::Colour background,
                                juce::Point<float> around, float radius)
{
    double total = 0.0, sumX = 0.0, sumY = 0.0;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const juce::Point<float> centre (float (x) + 0.5f, float (y) + 0.5f);
            if (centre.getDistanceFrom (around) > radius)
                continue;

            const auto weight = double (inkCoverage (image.getPixelAt (x, y), background));
            total += weight;
            sumX += weight * double (centre.x);
            sumY += weight * double (centre.y);
        }
    }

    if (total <= 0.0)
        return around;
    return { float (sumX / total), float (sumY / total) };
}

juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area)
{
    int left = area.getRight(), right = area.getX(), top = area.getBottom(), bottom = area.getY();

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            if (image.getPixelAt (x, y).getRed() >= 128)
                continue;
            left = std::min (left, x);
            right = std::max (right, x + 1);
            top = std::min (top, y);
            bottom = std::max (bottom, y + 1);
        }
    }

    if (right <= left)
        return {};
    return { left, top, right - left, bottom - top };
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
        if (! juce::dispatchNextMessageOnSystemQueue (true))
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
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
#endif
}

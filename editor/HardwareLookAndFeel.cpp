#include "HardwareLookAndFeel.h"

#include "EditorFont.h"
#include "Palette.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float boxCornerRadius = 12.0f;
constexpr float boxOutlineThickness = 2.5f;

// The white rounded box with a black outline shared by the selector and the
// freeze button, inset by one pixel so the outline stays inside the component.
void drawOutlinedBox (juce::Graphics& g, int width, int height)
{
    const juce::Rectangle<float> box (1.0f, 1.0f,
                                      static_cast<float> (std::max (width - 2, 0)),
                                      static_cast<float> (std::max (height - 2, 0)));
    g.setColour (paperColour);
    g.fillRoundedRectangle (box, boxCornerRadius);
    g.setColour (inkColour);
    g.drawRoundedRectangle (box, boxCornerRadius, boxOutlineThickness);
}
} // namespace

HardwareLookAndFeel::HardwareLookAndFeel()
{
    // Only the selector's text and its drop-down list need the palette; every
    // other colour keeps the dark scheme (its hovered menu item included).
    setColour (juce::ComboBox::textColourId, inkColour);
    setColour (juce::PopupMenu::backgroundColourId, offWhiteColour);
    setColour (juce::PopupMenu::textColourId, inkColour);
}

HardwareLookAndFeel::~HardwareLookAndFeel() = default;

void HardwareLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const bool isOn = button.getToggleState();
    const auto bounds = button.getLocalBounds();

    drawOutlinedBox (g, bounds.getWidth(), bounds.getHeight());

    // The caption follows the toggle state, not the button's text, so a host
    // automating "freeze" always sees the right word.
    g.setFont (makeFont ("Arial", 14.0f, juce::Font::bold));
    g.setColour (inkColour);
    const juce::Rectangle<float> captionArea (12.0f, 0.0f,
                                              static_cast<float> (std::max (bounds.getWidth() - 24, 0)),
                                              static_cast<float> (std::max (bounds.getHeight(), 0)));
    g.drawText (isOn ? "FREEZE ON" : "FREEZE OFF", captionArea, juce::Justification::centred, true);
}

void HardwareLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                        int, int, int, int, juce::ComboBox&)
{
    drawOutlinedBox (g, width, height);

    // A downward chevron, 10 wide and 6 high, near the right end of the box.
    const auto ax = static_cast<float> (width) - 17.0f;
    const auto ay = static_cast<float> (height) * 0.52f;
    constexpr float chevronThickness = 2.0f;
    g.drawLine (ax - 5.0f, ay - 3.0f, ax, ay + 3.0f, chevronThickness);
    g.drawLine (ax, ay + 3.0f, ax + 5.0f, ay - 3.0f, chevronThickness);
}

void HardwareLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPosProportional, float rotaryStartAngle,
                                            float rotaryEndAngle, juce::Slider&)
{
    // The largest square centred in the rectangle, inset by 2 on every side.
    const auto side = static_cast<float> (std::min (width, height));
    const auto diameter = std::max (side - 4.0f, 0.0f);
    const auto left = static_cast<float> (x) + static_cast<float> (width) / 2.0f - side / 2.0f + 2.0f;
    const auto top = static_cast<float> (y) + static_cast<float> (height) / 2.0f - side / 2.0f + 2.0f;
    const auto centreX = left + diameter / 2.0f;
    const auto centreY = top + diameter / 2.0f;

    g.setColour (inkColour);
    g.fillEllipse (left, top, diameter, diameter);

    // The face leaves a black ring a fifth of the diameter wide.
    const auto faceInset = 0.2f * diameter;
    const auto faceSide = std::max (0.6f * diameter, 0.0f);
    g.setColour (offWhiteColour);
    g.fillEllipse (left + faceInset, top + faceInset, faceSide, faceSide);

    // Angles run clockwise from twelve o'clock.
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    const auto pointerRadius = 0.34f * faceSide;
    constexpr float dotDiameter = 11.0f;
    constexpr float dotHalf = dotDiameter / 2.0f;
    g.setColour (inkColour);
    g.fillEllipse (centreX + pointerRadius * std::sin (angle) - dotHalf,
                   centreY - pointerRadius * std::cos (angle) - dotHalf,
                   dotDiameter, dotDiameter);
}

// HardwareLookAndFeel drawing each control on its own, into images of the
// editor's control sizes.

#include "EditorTestSupport.h"
#include "HardwareLookAndFeel.h"
#include "Palette.h"

#include <cmath>

namespace
{
constexpr float arcStart = 1.25f * juce::MathConstants<float>::pi;
constexpr float arcEnd = 2.75f * juce::MathConstants<float>::pi;

juce::Image blankImage (int width, int height, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    if (! background.isTransparent())
        juce::Graphics (image).fillAll (background);
    return image;
}

juce::Image drawKnob (int imageWidth, int imageHeight, juce::Rectangle<int> area, float position)
{
    HardwareLookAndFeel lookAndFeel;
    juce::Slider slider;
    auto image = blankImage (imageWidth, imageHeight, paperColour);
    juce::Graphics g (image);
    lookAndFeel.drawRotarySlider (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                  position, arcStart, arcEnd, slider);
    return image;
}

juce::Image drawSelector (bool pressed, bool enabled)
{
    HardwareLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setSize (285, 38);
    box.setEnabled (enabled);
    auto image = blankImage (285, 38, juce::Colours::transparentBlack);
    juce::Graphics g (image);
    lookAndFeel.drawComboBox (g, 285, 38, pressed, 0, 0, 285, 38, box);
    return image;
}

juce::Image drawFreezeButton (bool on, const juce::String& buttonText = "FREEZE OFF",
                              bool highlighted = false, bool down = false)
{
    HardwareLookAndFeel lookAndFeel;
    juce::ToggleButton button (buttonText);
    button.setSize (285, 38);
    button.setToggleState (on, juce::dontSendNotification);
    auto image = blankImage (285, 38, paperColour);
    juce::Graphics g (image);
    lookAndFeel.drawToggleButton (g, button, highlighted, down);
    return image;
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

struct DotCase
{
    const char* what;
    int width, height;
    float position;
    juce::Point<float> expectedCentre;
};
} // namespace

// The dot sits 15.504 from the centre of an 80 x 80 knob: lower left at the
// minimum, straight up in the middle, lower right at the maximum.
TEST (HardwareLookAndFeel, KnobDotFollowsTheArc)
{
    const DotCase cases[] = {
        { "minimum", 80, 80, 0.0f, { 29.037f, 50.963f } },
        { "middle", 80, 80, 0.5f, { 40.0f, 24.496f } },
        { "maximum", 80, 80, 1.0f, { 50.963f, 50.963f } },
        { "quarter", 80, 80, 0.25f, { 40.0f - 15.504f * std::cos (juce::MathConstants<float>::pi / 8.0f),
                                      40.0f - 15.504f * std::sin (juce::MathConstants<float>::pi / 8.0f) } },
        { "wide rectangle, middle", 120, 80, 0.5f, { 60.0f, 24.496f } },
        { "tall rectangle, maximum", 80, 120, 1.0f, { 50.963f, 70.963f } },
    };

    for (const auto& c : cases)
    {
        const auto image = drawKnob (c.width, c.height, { 0, 0, c.width, c.height }, c.position);
        const juce::Point<float> knobCentre (float (c.width) / 2.0f, float (c.height) / 2.0f);
        // Inside the face (radius 22.8) the only ink is the dot.
        const auto dot = inkCentroid (image, offWhiteColour, knobCentre, 22.0f);

        EXPECT_NEAR (dot.x, c.expectedCentre.x, 0.25f) << c.what;
        EXPECT_NEAR (dot.y, c.expectedCentre.y, 0.25f) << c.what;
    }
}

TEST (HardwareLookAndFeel, KnobIsAnInkDiscWithAnOffWhiteFace)
{
    // Disc 76 across from (2, 2); face 45.6 across, so the ring is 15.2 wide.
    const auto image = drawKnob (80, 80, { 0, 0, 80, 80 }, 0.0f);

    const struct
    {
        const char* what;
        int x, y;
        juce::Colour expected;
    } probes[] = {
        { "outside the disc, above", 40, 1, paperColour },
        { "outside the disc, right", 78, 40, paperColour },
        { "outside the disc, corner", 6, 6, paperColour },
        { "ring, top", 40, 3, inkColour },
        { "ring, top inner side", 40, 16, inkColour },
        { "ring, right", 76, 40, inkColour },
        { "face, just inside the ring", 40, 19, offWhiteColour },
        { "face, centre", 40, 40, offWhiteColour },
        { "face, right of centre", 60, 40, offWhiteColour },
        { "dot centre at the minimum", 29, 50, inkColour },
    };

    for (const auto& probe : probes)
        EXPECT_TRUE (sameColour (image.getPixelAt (probe.x, probe.y), probe.expected))
            << probe.what << ": " << image.getPixelAt (probe.x, probe.y).toDisplayString (true);
}

TEST (HardwareLookAndFeel, KnobUnderFourPixelsIsOnlyTheDot)
{
    // A 3 x 3 knob at (20, 20) has no disc and no face, only the 11 pixel dot
    // centred on (20 + 1.5 - 1.5 + 2, ...) = (22, 22).
    const auto image = drawKnob (44, 44, { 20, 20, 3, 3 }, 0.5f);

    const auto dot = inkCentroid (image, paperColour, { 22.0f, 22.0f }, 30.0f);
    EXPECT_NEAR (dot.x, 22.0f, 0.25f);
    EXPECT_NEAR (dot.y, 22.0f, 0.25f);

    float inkArea = 0.0f;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            inkArea += inkCoverage (image.getPixelAt (x, y), paperColour);
    EXPECT_NEAR (inkArea, juce::MathConstants<float>::pi * 5.5f * 5.5f, 4.0f) << "a disc 11 across, nothing more";
}

TEST (HardwareLookAndFeel, SelectorIsAnOutlinedWhiteBoxWithAChevron)
{
    const auto image = drawSelector (false, true);

    // Box (1, 1, 283, 36), corner radius 12, outline 2.5; chevron tip (268, 22.76),
    // arms ending at x 263 and 273, y 16.76.
    const struct
    {
        const char* what;
        int x, y;
        juce::Colour expected;
    } probes[] = {
        { "outline, left", 1, 19, inkColour },
        { "outline, top", 140, 1, inkColour },
        { "outline, right", 283, 19, inkColour },
        { "outline, bottom", 140, 36, inkColour },
        { "body", 140, 19, paperColour },
        { "body left of the chevron", 250, 19, paperColour },
        { "inside the chevron's V", 268, 17, paperColour },
        { "below the chevron's tip", 268, 27, paperColour },
        { "right of the chevron", 280, 19, paperColour },
        { "rounded corner leaves the corner undrawn", 1, 1, juce::Colours::transparentBlack },
    };

    for (const auto& probe : probes)
        EXPECT_TRUE (sameColour (image.getPixelAt (probe.x, probe.y), probe.expected, 3))
            << probe.what << ": " << image.getPixelAt (probe.x, probe.y).toDisplayString (true);

    for (const auto& point : { juce::Point<int> (268, 22), juce::Point<int> (263, 17), juce::Point<int> (272, 17),
                               juce::Point<int> (265, 19), juce::Point<int> (270, 19) })
        EXPECT_GT (inkCoverage (image.getPixelAt (point.x, point.y), paperColour), 0.5f)
            << "chevron at (" << point.x << ", " << point.y << ")";
}

TEST (HardwareLookAndFeel, SelectorLooksTheSamePressedOrDisabled)
{
    const auto normal = drawSelector (false, true);
    EXPECT_TRUE (sameImage (normal, drawSelector (true, true)));
    EXPECT_TRUE (sameImage (normal, drawSelector (false, false)));
}

TEST (HardwareLookAndFeel, FreezeCaptionFollowsTheToggleStateNotTheButtonText)
{
    const auto off = drawFreezeButton (false);
    const auto on = drawFreezeButton (true);

    EXPECT_FALSE (sameImage (off, on)) << "the caption changes with the state";
    EXPECT_TRUE (sameImage (off, drawFreezeButton (false, "anything else"))) << "the button's text is never drawn";
    EXPECT_TRUE (sameImage (on, drawFreezeButton (true, "FREEZE OFF")));

    // Body (1, 1, 283, 36) like the selector's; caption centred in (12, 0, 261, 38).
    const juce::Rectangle<int> inside (5, 5, 275, 28);
    const auto offCaption = inkBounds (off, inside);
    const auto onCaption = inkBounds (on, inside);
    ASSERT_FALSE (offCaption.isEmpty());
    ASSERT_FALSE (onCaption.isEmpty());
    EXPECT_LT (onCaption.getWidth(), offCaption.getWidth()) << "\"FREEZE ON\" is shorter than \"FREEZE OFF\"";
    EXPECT_NEAR (offCaption.getCentreX(), 142, 2);
    EXPECT_NEAR (onCaption.getCentreX(), 142, 2);
    EXPECT_NEAR (offCaption.getCentreY(), 19, 2);
    EXPECT_LE (offCaption.getHeight(), 14) << "a 14 pixel font";

    for (const auto* image : { &off, &on })
    {
        EXPECT_TRUE (sameColour (image->getPixelAt (1, 19), inkColour)) << "outline";
        EXPECT_TRUE (sameColour (image->getPixelAt (8, 19), paperColour)) << "body";
    }
}

TEST (HardwareLookAndFeel, FreezeButtonIgnoresHoverAndPress)
{
    for (const bool on : { false, true })
    {
        const auto plain = drawFreezeButton (on);
        EXPECT_TRUE (sameImage (plain, drawFreezeButton (on, "FREEZE OFF", true, false)));
        EXPECT_TRUE (sameImage (plain, drawFreezeButton (on, "FREEZE OFF", true, true)));
    }
}

TEST (HardwareLookAndFeel, SetsOnlyTheSelectorAndMenuColours)
{
    const HardwareLookAndFeel lookAndFeel;
    const juce::LookAndFeel_V4 darkScheme;

    EXPECT_EQ (lookAndFeel.findColour (juce::ComboBox::textColourId), inkColour);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId), offWhiteColour);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::textColourId), inkColour);

    // The hovered menu item and everything else keep the dark scheme.
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xFF181F22));
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xFFFFFFFF));
    const int untouched[] = { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId,
                              juce::ComboBox::arrowColourId, juce::Label::textColourId,
                              juce::Slider::thumbColourId, juce::ResizableWindow::backgroundColourId };
    for (const auto id : untouched)
        EXPECT_EQ (lookAndFeel.findColour (id), darkScheme.findColour (id)) << "colour id 0x" << std::hex << id;
}

TEST (Palette, ColoursAreTheProductsInkPaperAndOffWhite)
{
    EXPECT_EQ (inkColour.getARGB(), 0xFF050505u);
    EXPECT_EQ (paperColour.getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ (offWhiteColour.getARGB(), 0xFFF8F8F5u);
}

// HardwareLookAndFeel drawing each control on its own, into images of the
// editor's control sizes.

#include "EditorTestSupport.h"
#include "HardwareLookAndFeel.h"

#include <cmath>

namespace
{
// Angles run clockwise from straight up, as juce::Slider's rotary angles do: 1.25 pi is lower left
// and 2.75 pi lower right. The sweep is 1.5 pi, so position 0.5 lands on 2 pi, straight up.
constexpr float arcStart = 1.25f * juce::MathConstants<float>::pi;
constexpr float arcEnd = 2.75f * juce::MathConstants<float>::pi;

// The image starts cleared to transparent, so a transparent background needs no fill.
juce::Image blankImage (int width, int height, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    if (! background.isTransparent())
        juce::Graphics (image).fillAll (background);
    return image;
}

// The area may be smaller than the image and offset in it, which lets a test see what is drawn
// beyond the knob's own rectangle. The position is passed in directly; the slider's own value is
// never set.
juce::Image drawKnob (int imageWidth, int imageHeight, juce::Rectangle<int> area, float position)
{
    HardwareLookAndFeel lookAndFeel;
    juce::Slider slider;
    auto image = blankImage (imageWidth, imageHeight, expectedPaper);
    juce::Graphics g (image);
    lookAndFeel.drawRotarySlider (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                  position, arcStart, arcEnd, slider);
    return image;
}

// Drawn on transparent black rather than paper, so that a pixel the look and feel leaves alone can
// be told from the white body.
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
    auto image = blankImage (285, 38, expectedPaper);
    juce::Graphics g (image);
    lookAndFeel.drawToggleButton (g, button, highlighted, down);
    return image;
}

// Exact equality, with no tolerance: both images come from the same run on the same machine, so
// typeface and anti-aliasing cannot differ between them. The sizes must match first, because the
// loop reads b at a's coordinates.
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

// One knob drawing and where its dot should be, in image coordinates where pixel (x, y) has its
// centre at (x + 0.5, y + 0.5), as inkCentroid measures.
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
    // At both ends the dot is 45 degrees below the horizontal, 15.504 x 0.7071 = 10.963 from the
    // centre on each axis, hence 29.037 and 50.963. A quarter of the sweep is 1.625 pi, 22.5
    // degrees above the horizontal on the left, about (25.68, 34.07). In the oblong rectangles the
    // knob keeps the size given by the shorter side and is centred along the longer one.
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
        const auto dot = inkCentroid (image, expectedOffWhite, knobCentre, 22.0f);

        EXPECT_NEAR (dot.x, c.expectedCentre.x, 0.25f) << c.what;
        EXPECT_NEAR (dot.y, c.expectedCentre.y, 0.25f) << c.what;
    }
}

// With the centre at 40 and a face radius of 22.8, the ring along the top runs from y 2 to y 17.2.
// The probes at y 16 and y 19 therefore stand on either side of its inner edge, clear of the
// blended pixels. On the right the disc ends at x 78, so pixel 76 is ink and pixel 78 is paper.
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
        { "outside the disc, above", 40, 1, expectedPaper },
        { "outside the disc, right", 78, 40, expectedPaper },
        { "outside the disc, corner", 6, 6, expectedPaper },
        { "ring, top", 40, 3, expectedInk },
        { "ring, top inner side", 40, 16, expectedInk },
        { "ring, right", 76, 40, expectedInk },
        { "face, just inside the ring", 40, 19, expectedOffWhite },
        { "face, centre", 40, 40, expectedOffWhite },
        { "face, right of centre", 60, 40, expectedOffWhite },
        { "dot centre at the minimum", 29, 50, expectedInk },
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

    // The background is paper here, not off-white, because there is no face under the dot.
    // inkCentroid returns the point it was given when it finds no ink, so the ink area summed
    // below is what proves that a dot was drawn.
    const auto dot = inkCentroid (image, expectedPaper, { 22.0f, 22.0f }, 30.0f);
    EXPECT_NEAR (dot.x, 22.0f, 0.25f);
    EXPECT_NEAR (dot.y, 22.0f, 0.25f);

    // Summing coverage counts each edge pixel by its inked fraction, so an anti-aliased disc adds
    // up to about its geometric area, here pi x 5.5 x 5.5 = 95.0. A leftover disc or face outline
    // would raise the sum, and an empty image would give 0.
    float inkArea = 0.0f;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            inkArea += inkCoverage (image.getPixelAt (x, y), expectedPaper);
    EXPECT_NEAR (inkArea, juce::MathConstants<float>::pi * 5.5f * 5.5f, 4.0f) << "a disc 11 across, nothing more";
}

// The box spans x 1 to 284 and y 1 to 37, so column 283 and row 36 are the last ones inside it,
// and the right and bottom outline probes sit there.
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
        { "outline, left", 1, 19, expectedInk },
        { "outline, top", 140, 1, expectedInk },
        { "outline, right", 283, 19, expectedInk },
        { "outline, bottom", 140, 36, expectedInk },
        { "body", 140, 19, expectedPaper },
        { "body left of the chevron", 250, 19, expectedPaper },
        { "inside the chevron's V", 268, 17, expectedPaper },
        { "below the chevron's tip", 268, 27, expectedPaper },
        { "right of the chevron", 280, 19, expectedPaper },
        { "rounded corner leaves the corner undrawn", 1, 1, juce::Colours::transparentBlack },
    };

    for (const auto& probe : probes)
        EXPECT_TRUE (sameColour (image.getPixelAt (probe.x, probe.y), probe.expected, 3))
            << probe.what << ": " << image.getPixelAt (probe.x, probe.y).toDisplayString (true);

    // The tip, the two arm ends and a point halfway up each arm: at y 19.76 the arms pass x 265.5
    // and 270.5. A stroke this thin need not fill a pixel, so more than half coverage is asked for
    // instead of the exact ink colour.
    for (const auto& point : { juce::Point<int> (268, 22), juce::Point<int> (263, 17), juce::Point<int> (272, 17),
                               juce::Point<int> (265, 19), juce::Point<int> (270, 19) })
        EXPECT_GT (inkCoverage (image.getPixelAt (point.x, point.y), expectedPaper), 0.5f)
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
    // Each state is drawn with a text that does not match it, so a caption taken from the button
    // would show up as a difference.
    EXPECT_TRUE (sameImage (off, drawFreezeButton (false, "anything else"))) << "the button's text is never drawn";
    EXPECT_TRUE (sameImage (on, drawFreezeButton (true, "FREEZE OFF")));

    // Body (1, 1, 283, 36) like the selector's; caption centred in (12, 0, 261, 38).
    const juce::Rectangle<int> inside (5, 5, 275, 28);
    // inkBounds would count the outline as ink too, so the area searched stays inside it.
    const auto offCaption = inkBounds (off, inside);
    const auto onCaption = inkBounds (on, inside);
    // Checked before the widths are compared: an empty rectangle is 0 wide, so a missing "FREEZE
    // ON" would pass as the shorter caption.
    ASSERT_FALSE (offCaption.isEmpty());
    ASSERT_FALSE (onCaption.isEmpty());
    EXPECT_LT (onCaption.getWidth(), offCaption.getWidth()) << "\"FREEZE ON\" is shorter than \"FREEZE OFF\"";
    // The caption area's centre is 12 + 261 / 2 = 142 across in whole pixels, and 38 / 2 = 19
    // down.
    EXPECT_NEAR (offCaption.getCentreX(), 142, 2);
    EXPECT_NEAR (onCaption.getCentreX(), 142, 2);
    EXPECT_NEAR (offCaption.getCentreY(), 19, 2);
    EXPECT_LE (offCaption.getHeight(), 14) << "a 14 pixel font";

    for (const auto* image : { &off, &on })
    {
        EXPECT_TRUE (sameColour (image->getPixelAt (1, 19), expectedInk)) << "outline";
        // x 8 lies between the outline and the caption area's left edge at 12, so no glyph can
        // reach it.
        EXPECT_TRUE (sameColour (image->getPixelAt (8, 19), expectedPaper)) << "body";
    }
}

// Covers hover alone and hover with press, in both toggle states. The text argument is there only
// to reach the two flags after it.
TEST (HardwareLookAndFeel, FreezeButtonIgnoresHoverAndPress)
{
    for (const bool on : { false, true })
    {
        const auto plain = drawFreezeButton (on);
        EXPECT_TRUE (sameImage (plain, drawFreezeButton (on, "FREEZE OFF", true, false)));
        EXPECT_TRUE (sameImage (plain, drawFreezeButton (on, "FREEZE OFF", true, true)));
    }
}

// The list that drops down from the selector, drawn as the framework's menu draws
// it: off-white with the item texts in ink; the item under the mouse white on the
// dark highlight of the framework's scheme.
TEST (HardwareLookAndFeel, DropDownListIsOffWhiteWithInkItemsAndADarkHighlight)
{
    HardwareLookAndFeel lookAndFeel;
    const juce::PopupMenu::Options options;
    const juce::PopupMenu::Item item ("SUNNY TAPE");
    const juce::Rectangle<int> plainRow (0, 4, 200, 24), hoveredRow (0, 32, 200, 24);

    juce::Image image (juce::Image::ARGB, 200, 64, true);
    {
        // The Graphics object ends with this block, so drawing is finished before any pixel is
        // read. The background goes first because the rows are painted over it.
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuBackgroundWithOptions (g, 200, 64, options);
        lookAndFeel.drawPopupMenuItemWithOptions (g, plainRow, false, item, options);
        lookAndFeel.drawPopupMenuItemWithOptions (g, hoveredRow, true, item, options);
    }

    // The rows end at y 28 and y 56, so y 60 is below both. The probes at x 190 are near the right
    // end of each row, away from the item's text, at mid height: y 16 and y 44.
    EXPECT_TRUE (sameColour (image.getPixelAt (100, 60), expectedOffWhite)) << "background below the items";
    EXPECT_TRUE (sameColour (image.getPixelAt (190, 16), expectedOffWhite)) << "background of a plain item";
    const auto plainText = inkBounds (image, plainRow);
    ASSERT_FALSE (plainText.isEmpty()) << "a plain item's text";
    EXPECT_LE (darkestIn (image, plainText), 10) << "in ink";

    const juce::Colour highlight (0xFF181F22);
    EXPECT_TRUE (sameColour (image.getPixelAt (190, 44), highlight)) << image.getPixelAt (190, 44).toDisplayString (true);
    // inkBounds cannot find this text: the highlight's red level is 24, below its limit of 128, so
    // the whole row would count as ink. Near-white pixels are counted instead, and the tolerance
    // of 8 leaves out most blended glyph edges.
    int whiteTextPixels = 0;
    for (int y = hoveredRow.getY(); y < hoveredRow.getBottom(); ++y)
        for (int x = hoveredRow.getX(); x < hoveredRow.getRight(); ++x)
            if (sameColour (image.getPixelAt (x, y), expectedPaper, 8))
                ++whiteTextPixels;
    EXPECT_GT (whiteTextPixels, 20) << "the hovered item's text, in white";
}

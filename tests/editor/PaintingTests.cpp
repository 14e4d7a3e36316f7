// The editor's own drawing at its 900 x 560 size: background, panel with its
// hard shadow and outline, title and rule, checked at probe pixels chosen
// where the drawing is fully inside or fully outside a shape.

#include "EditorTestSupport.h"
#include "Palette.h"

namespace
{
struct Probe
{
    const char* what;
    int x, y;
    juce::Colour expected;
};

const Probe panelProbes[] = {
    // Background around the panel.
    { "background, top left corner", 5, 5, paperColour },
    { "background, left margin", 40, 300, paperColour },
    { "background, above the panel", 450, 30, paperColour },
    { "background, right of the shadow", 860, 300, paperColour },
    { "background, below the shadow", 450, 540, paperColour },

    // Outline, 5 thick, centred on the panel edge at x 70 and y 52.
    { "outline, left edge", 69, 300, inkColour },
    { "outline, left edge inner side", 71, 300, inkColour },
    { "outside the outline, left", 66, 300, paperColour },
    { "inside the outline, left", 74, 300, paperColour },
    { "outline, top edge", 450, 50, inkColour },
    { "outline, top edge inner side", 450, 53, inkColour },
    { "above the outline (panel not at y 53)", 450, 47, paperColour },
    { "below the top outline (panel not at y 53)", 450, 55, paperColour },
    { "outline, right edge", 830, 300, inkColour },
    { "outline, bottom edge", 450, 507, inkColour },

    // Panel face.
    { "panel face, left of the knobs", 90, 300, paperColour },
    { "panel face, below the selector", 450, 485, paperColour },
    { "panel face, between the knob rows", 450, 285, paperColour },

    // Shadow: a 12 pixel band right of and below the panel, nothing above or left.
    { "shadow band right", 838, 300, inkColour },
    { "shadow band right, near its top", 838, 90, inkColour },
    { "shadow band bottom", 450, 515, inkColour },
    { "shadow band bottom, near its left end", 110, 515, inkColour },
    { "shadow turning the lower right corner", 830, 505, inkColour },
    { "beyond the shadow's rounded corner", 840, 517, paperColour },
    { "right of the shadow band", 845, 300, paperColour },
    { "below the shadow band", 450, 522, paperColour },
    { "no shadow left of the panel", 60, 300, paperColour },
    { "no shadow above the panel", 450, 42, paperColour },
    { "no shadow above the panel's top right corner", 838, 56, paperColour },
    { "no shadow left of the panel's bottom left corner", 74, 515, paperColour },

    // Rule from (124, 136) to (776, 136), 4 thick.
    { "rule, left end", 126, 135, inkColour },
    { "rule, middle", 450, 137, inkColour },
    { "rule, right end", 773, 136, inkColour },
    { "before the rule", 120, 136, paperColour },
    { "after the rule", 780, 136, paperColour },
    { "above the rule", 450, 131, paperColour },
    { "below the rule", 450, 140, paperColour },

    // The GAIN knob (top row, first column), centred at (162, 199), at its default.
    { "knob ring, right of the face", 192, 199, inkColour },
    { "knob ring, above the face", 162, 166, inkColour },
    { "knob face, centre", 162, 199, offWhiteColour },
    { "knob face, right half", 177, 199, offWhiteColour },
    { "outside the knob, slider corner", 124, 161, paperColour },

    // Character selector at (144, 426, 285, 38): outline and chevron (tip at (412, 448.76)).
    { "selector outline, left", 145, 445, inkColour },
    { "selector body", 150, 445, paperColour },
    { "inside the chevron's V", 412, 444, paperColour },
    { "below the chevron's tip", 412, 452, paperColour },
};
} // namespace

TEST_F (EditorTest, PanelShadowOutlineRuleAndControlsAtTheirPixels)
{
    const auto image = render (*editor);
    ASSERT_EQ (image.getWidth(), 900);
    ASSERT_EQ (image.getHeight(), 560);

    for (const auto& probe : panelProbes)
    {
        const auto actual = image.getPixelAt (probe.x, probe.y);
        EXPECT_TRUE (sameColour (actual, probe.expected))
            << probe.what << " at (" << probe.x << ", " << probe.y << "): got "
            << actual.toDisplayString (true) << ", expected " << probe.expected.toDisplayString (true);
    }
}

TEST_F (EditorTest, SelectorChevronIsDrawnAtItsTip)
{
    const auto image = render (*editor);

    // The two arms meet at (412, 448.76) and end at x 407 and 417, y 442.76.
    for (const auto& point : { juce::Point<int> (412, 448), juce::Point<int> (410, 446),
                               juce::Point<int> (414, 446), juce::Point<int> (407, 443),
                               juce::Point<int> (416, 443) })
        EXPECT_GT (inkCoverage (image.getPixelAt (point.x, point.y), paperColour), 0.5f)
            << "chevron at (" << point.x << ", " << point.y << ")";
}

TEST_F (EditorTest, TitleIsCentredInItsBoxInInk)
{
    const auto image = render (*editor);

    // Title box (70, 72, 760, 58), inside the outline and above the rule.
    const juce::Rectangle<int> titleBox (75, 72, 750, 58);
    const auto title = inkBounds (image, titleBox);

    ASSERT_FALSE (title.isEmpty()) << "no title drawn";
    EXPECT_GT (title.getWidth(), 120) << "the title is a word 44 pixels high";
    EXPECT_NEAR (title.getCentreX(), 450, 2) << "centred on the panel";
    // Where the glyphs sit vertically depends on the typeface's metrics (a
    // stand-in face on machines without the typeface); they stay in the box.
    EXPECT_GE (title.getY(), 72) << "inside the title box";
    EXPECT_LE (title.getBottom(), 130) << "inside the title box, above the rule";
    EXPECT_GT (title.getHeight(), 20) << "a 44 pixel font";

    float darkest = 255.0f;
    for (int y = title.getY(); y < title.getBottom(); ++y)
        for (int x = title.getX(); x < title.getRight(); ++x)
            darkest = std::min (darkest, float (image.getPixelAt (x, y).getRed()));
    EXPECT_LE (darkest, 7.0f) << "drawn in the ink colour";
}

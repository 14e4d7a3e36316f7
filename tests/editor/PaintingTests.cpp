// The editor's drawing at its 900 x 560 size: background, panel with its hard
// shadow and outline, rule, knobs, selector and freeze box checked at the probes
// that other platforms' pictures are held to as well (EditorPictureProbes), and
// the title, whose glyphs depend on the typeface.

#include "EditorFont.h"
#include "EditorPictureProbes.h"
#include "EditorTestSupport.h"
#include "GoldenPicture.h"

#include <algorithm>

namespace
{
std::vector<ProbeResult> failuresAmong (const std::vector<ProbeResult>& results)
{
    std::vector<ProbeResult> failures;
    for (const auto& result : results)
        if (! result.holds)
            failures.push_back (result);
    return failures;
}

juce::Image blankPicture()
{
    juce::Image blank (juce::Image::ARGB, 900, 560, true);
    juce::Graphics (blank).fillAll (expectedPaper);
    return blank;
}

juce::Image movedDownOnePixel (const juce::Image& picture)
{
    auto moved = blankPicture();
    juce::Graphics (moved).drawImageAt (picture, 0, 1);
    return moved;
}

// The picture with every text box rewritten: other words, in another typeface,
// centred as before, or pushed `offset` pixels to the right.
juce::Image withOtherText (const juce::Image& picture, int offset)
{
    auto rewritten = picture.createCopy();
    juce::Graphics g (rewritten);
    g.setFont (makeFont (juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain));
    for (const auto& box : editorTextBoxes())
    {
        g.setColour (expectedPaper);
        g.fillRect (box.area);
        g.setColour (expectedInk);
        g.drawText ("XOXOX", box.area.translated (offset, 0), juce::Justification::centred, false);
    }
    return rewritten;
}

juce::Image recoloured (const juce::Image& picture, int levels)
{
    auto changed = picture.createCopy();
    for (int y = 0; y < changed.getHeight(); ++y)
        for (int x = 0; x < changed.getWidth(); ++x)
        {
            const auto pixel = changed.getPixelAt (x, y);
            const auto shifted = juce::uint8 (std::min (255, pixel.getRed() + levels));
            changed.setPixelAt (x, y, juce::Colour (shifted, shifted, shifted, pixel.getAlpha()));
        }
    return changed;
}

std::vector<juce::String> failedChecks (const juce::Image& picture, const juce::Image& golden)
{
    std::vector<juce::String> failed;
    for (const auto& result : compareWithGoldenPicture (picture, golden))
        if (! result.holds)
            failed.push_back (result.what);
    return failed;
}
} // namespace

TEST_F (EditorTest, PanelShadowOutlineRuleAndControlsAtTheirPixels)
{
    const auto results = checkEditorPicture (render (*editor), currentKnobPositions());

    ASSERT_GT (results.size(), editorPixelProbes.size());
    for (const auto& result : results)
        EXPECT_TRUE (result.holds) << result.what << ": " << result.detail;
}

TEST_F (EditorTest, KnobDotsFollowTheirParameters)
{
    // A different place on the arc for every knob, both ends included.
    for (size_t i = 0; i < knobPlaces.size(); ++i)
        processor.parameterState.getParameter (knobPlaces[i].parameterID)
            ->setValueNotifyingHost (float (i) / float (knobPlaces.size() - 1));

    size_t dotChecks = 0;
    for (const auto& result : checkEditorPicture (render (*editor), currentKnobPositions()))
    {
        if (result.what.contains ("pointer dot"))
            ++dotChecks;
        EXPECT_TRUE (result.holds) << result.what << ": " << result.detail;
    }
    EXPECT_EQ (dotChecks, knobPlaces.size());
}

// The probes must tell a faulty picture from a good one, not merely pass.
TEST_F (EditorTest, ProbesRejectAFaultyPicture)
{
    const auto picture = render (*editor);

    const auto moved = failuresAmong (checkEditorPicture (movedDownOnePixel (picture), currentKnobPositions()));
    EXPECT_GT (moved.size(), 10u) << "a panel at y 53 instead of 52";
    EXPECT_TRUE (std::any_of (moved.begin(), moved.end(), [] (const ProbeResult& failure)
                              { return failure.what.contains ("panel not at y 53"); }));

    const auto blank = failuresAmong (checkEditorPicture (blankPicture(), currentKnobPositions()));
    EXPECT_GT (blank.size(), 50u) << "a blank picture";

    const auto resized = checkEditorPicture (picture.rescaled (450, 280), currentKnobPositions());
    ASSERT_EQ (resized.size(), 1u);
    EXPECT_FALSE (resized.front().holds) << "a picture of another size";

    // Claiming that every knob points the other way fails the ten dots and nothing else.
    const auto otherEnd = [this] (const juce::String& parameterID)
    { return currentKnobPositions() (parameterID) < 0.5f ? 1.0f : 0.0f; };
    const auto misplacedDots = failuresAmong (checkEditorPicture (picture, otherEnd));
    ASSERT_EQ (misplacedDots.size(), knobPlaces.size());
    for (const auto& failure : misplacedDots)
        EXPECT_TRUE (failure.what.contains ("pointer dot")) << failure.what;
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

// The comparison with the committed picture lets the typeface change and nothing
// else: other glyphs pass, text off its centre, a knob turned, lighter ink or a
// picture one pixel lower do not.
TEST_F (EditorTest, GoldenPictureComparisonLetsOnlyTheTypefaceChange)
{
    const auto golden = render (*editor);

    EXPECT_TRUE (failedChecks (golden, golden).empty());
    EXPECT_TRUE (failedChecks (withOtherText (golden, 0), golden).empty()) << "other glyphs, centred";

    const auto offCentre = failedChecks (withOtherText (golden, 8), golden);
    EXPECT_EQ (offCentre.size(), editorTextBoxes().size()) << "every text 8 pixels right of its centre";

    processor.parameterState.getParameter ("wet")->setValueNotifyingHost (0.9f);
    const auto turned = failedChecks (render (*editor), golden);
    ASSERT_EQ (turned.size(), 1u) << "the WET knob turned";
    EXPECT_EQ (turned.front(), "every pixel outside the text boxes");

    EXPECT_FALSE (failedChecks (recoloured (golden, goldenChannelTolerance + 4), golden).empty()) << "lighter ink";
    EXPECT_FALSE (failedChecks (movedDownOnePixel (golden), golden).empty()) << "one pixel lower";
    EXPECT_FALSE (failedChecks (golden.rescaled (450, 280), golden).empty()) << "another size";
}

/*
 * Compares a drawn picture with a golden one in stages, each adding ProbeResult entries. Sizes
 * come first, because the pixel scan reads both images at the same coordinates. The scan then
 * passes over the text boxes, and those are judged only by the centre of their ink. Both later
 * stages use the boxes from one editorTextBoxes() call, so what the scan leaves out is what the
 * centre checks cover.
 */
#include "GoldenPicture.h"

#include "PixelMeasures.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// The worst channel decides, alpha included: (10, 10, 10, 255) against (16, 12, 10, 255) gives 6,
// which still passes a tolerance of 6.
int largestChannelDifference (juce::Colour a, juce::Colour b)
{
    const auto difference = [] (juce::uint8 x, juce::uint8 y) { return std::abs (int (x) - int (y)); };
    return std::max ({ difference (a.getRed(), b.getRed()), difference (a.getGreen(), b.getGreen()),
                       difference (a.getBlue(), b.getBlue()), difference (a.getAlpha(), b.getAlpha()) });
}

ProbeResult comparePixelsOutsideText (const juce::Image& picture, const juce::Image& golden,
                                      const std::vector<TextBox>& textBoxes)
{
    int differing = 0, largest = 0;
    juce::Rectangle<int> where;
    juce::String firstFew;

    for (int y = 0; y < golden.getHeight(); ++y)
    {
        for (int x = 0; x < golden.getWidth(); ++x)
        {
            if (std::any_of (textBoxes.begin(), textBoxes.end(), [x, y] (const TextBox& box) { return box.area.contains (x, y); }))
                continue;

            const auto difference = largestChannelDifference (picture.getPixelAt (x, y), golden.getPixelAt (x, y));
            if (difference <= goldenChannelTolerance)
                continue;

            // Grows a bounding box round the differing pixels: (10, 20) and then (14, 22) give a 5
            // x 3 area at (10, 20). The test for the first one needs the count before it is raised
            // below.
            const juce::Rectangle<int> pixel (x, y, 1, 1);
            where = differing == 0 ? pixel : where.getUnion (pixel);
            largest = std::max (largest, difference);
            if (++differing <= 5)
                firstFew << " (" << x << ", " << y << ")";
        }
    }

    if (differing == 0)
        return { "every pixel outside the text boxes", true, "" };
    return { "every pixel outside the text boxes", false,
             juce::String (differing) + " pixels differ by up to " + juce::String (largest) + " levels, within "
                 + where.toString() + ", first at" + firstFew };
}

ProbeResult compareTextCentre (const juce::Image& picture, const juce::Image& golden, const TextBox& box)
{
    const auto what = box.what + " centred where the golden picture has it";
    const auto drawn = inkBounds (picture, box.area);
    const auto expected = inkBounds (golden, box.area);
    // An empty rectangle has no meaningful centre. No ink in either picture counts as agreement;
    // ink in just one of them fails.
    if (drawn.isEmpty() || expected.isEmpty())
        return { what, drawn.isEmpty() == expected.isEmpty(), drawn.isEmpty() ? "no text drawn" : "text where the golden picture has none" };

    // Centres are whole pixels: bounds 21 wide from x 100 give 110.
    const auto offset = drawn.getCentreX() - expected.getCentreX();
    return { what, std::abs (offset) <= goldenTextCentreTolerance,
             "centre x " + juce::String (drawn.getCentreX()) + ", the golden picture's " + juce::String (expected.getCentreX()) };
}
} // namespace

std::vector<ProbeResult> compareWithGoldenPicture (const juce::Image& picture, const juce::Image& golden)
{
    if (picture.getBounds() != golden.getBounds())
        return { { "the golden picture's size", false,
                   picture.getBounds().toString() + ", the golden picture is " + golden.getBounds().toString() } };

    const auto textBoxes = editorTextBoxes();
    std::vector<ProbeResult> results { comparePixelsOutsideText (picture, golden, textBoxes) };
    for (const auto& box : textBoxes)
        results.push_back (compareTextCentre (picture, golden, box));
    return results;
}

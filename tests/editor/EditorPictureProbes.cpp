/*
 * Holds the editor's expected layout as fixed coordinates and turns a picture into a list of
 * passed and failed checks. checkEditorPicture() is the way in: it turns away a picture of the
 * wrong size, then goes through the pixel probes, the chevron points, the knobs and the text
 * boxes, appending to one list. A failed check does not stop the later ones, so one run shows
 * everything that moved. The knob table feeds the geometry, the caption boxes and the parameter
 * lookup alike, while the pixel probes carry their own literal numbers and must be edited by hand
 * when a shape moves.
 */
#include "EditorPictureProbes.h"

#include "PixelMeasures.h"

#include <cmath>

// Columns count from 0 to 4 in each row, and knobBounds() turns them into pixels, so a knob
// changes place by its entry alone. The parameter ID is what the position lookup receives and can
// differ from the caption, as with DECAY and "time".
const std::array<KnobPlace, 10> knobPlaces { {
    { "GAIN", "pregain", 0, true },         { "DRY", "dry", 1, true },
    { "WET", "wet", 2, true },              { "SIZE", "size", 3, true },
    { "DECAY", "time", 4, true },           { "PRE DELAY", "predelay", 0, false },
    { "LOW CUT", "lowcut", 1, false },      { "TONE", "tone", 2, false },
    { "DIFFUSION", "diffusion", 3, false }, { "MODULATION", "mod", 4, false },
} };

juce::Rectangle<int> knobBounds (const KnobPlace& place)
{
    // Knobs stand 144 apart from x 122, so column 4 starts at 122 + 576 = 698. The side of 80 is
    // even, which puts the whole-number centre exactly in the middle: GAIN's is (162, 199).
    return { 122 + 144 * place.column, place.topRow ? 159 : 305, 80, 80 };
}

juce::Rectangle<int> captionBox (const KnobPlace& place)
{
    const auto knob = knobBounds (place);
    // Reaches 16 past the knob on both sides (80 + 32 = 112), which leaves 32 clear between
    // neighbours. In the lower row the box ends at y 414, above the selector's top at 426.
    return { knob.getX() - 16, knob.getBottom() + 3, 112, 26 };
}

// The probes further down repeat these positions as plain numbers, so moving a box means changing
// both.
const juce::Rectangle<int> selectorArea (144, 426, 285, 38);
const juce::Rectangle<int> freezeButtonArea (471, 426, 285, 38);

std::vector<TextBox> editorTextBoxes()
{
    // Any ink inside a box counts as text, so the boxes keep off other shapes: the title's ends at
    // y 130, above the rule's top at 134, and the selector's at x 400, before the chevron's left
    // end at 407.
    std::vector<TextBox> boxes {
        { "title", { 75, 72, 750, 58 } },
        { "selector text", { 150, 431, 250, 28 } },
        { "freeze caption", { 476, 431, 275, 28 } },
    };
    for (const auto& place : knobPlaces)
        boxes.push_back ({ juce::String (place.caption) + " caption", captionBox (place) });
    return boxes;
}

// Chosen where the drawing is fully inside or fully outside a shape, and away
// from every text, so that neither anti-aliasing nor the typeface moves them.
const std::vector<PixelProbe> editorPixelProbes {
    // Background around the panel.
    { "background, top left corner", 5, 5, expectedPaper },
    { "background, left margin", 40, 300, expectedPaper },
    { "background, above the panel", 450, 30, expectedPaper },
    { "background, right of the shadow", 860, 300, expectedPaper },
    { "background, below the shadow", 450, 540, expectedPaper },

    // Outline, 5 thick, centred on the panel edge at x 70 and y 52.
    { "outline, left edge", 69, 300, expectedInk },
    { "outline, left edge inner side", 71, 300, expectedInk },
    { "outside the outline, left", 66, 300, expectedPaper },
    { "inside the outline, left", 74, 300, expectedPaper },
    { "outline, top edge", 450, 50, expectedInk },
    { "outline, top edge inner side", 450, 53, expectedInk },
    { "above the outline (panel not at y 53)", 450, 47, expectedPaper },
    { "below the top outline (panel not at y 53)", 450, 55, expectedPaper },
    { "outline, right edge", 830, 300, expectedInk },
    { "outline, bottom edge", 450, 507, expectedInk },

    // Panel face.
    { "panel face, left of the knobs", 90, 300, expectedPaper },
    { "panel face, below the selector", 450, 485, expectedPaper },
    { "panel face, between the knob rows", 450, 285, expectedPaper },

    // Shadow: a 12 pixel band right of and below the panel, nothing above or left.
    { "shadow band right", 838, 300, expectedInk },
    { "shadow band right, near its top", 838, 90, expectedInk },
    { "shadow band bottom", 450, 515, expectedInk },
    { "shadow band bottom, near its left end", 110, 515, expectedInk },
    { "shadow turning the lower right corner", 830, 505, expectedInk },
    { "beyond the shadow's rounded corner", 840, 517, expectedPaper },
    { "right of the shadow band", 845, 300, expectedPaper },
    { "below the shadow band", 450, 522, expectedPaper },
    { "no shadow left of the panel", 60, 300, expectedPaper },
    { "no shadow above the panel", 450, 42, expectedPaper },
    { "no shadow above the panel's top right corner", 838, 56, expectedPaper },
    { "no shadow left of the panel's bottom left corner", 74, 515, expectedPaper },

    // Rule from (124, 136) to (776, 136), 4 thick.
    { "rule, left end", 126, 135, expectedInk },
    { "rule, middle", 450, 137, expectedInk },
    { "rule, right end", 773, 136, expectedInk },
    { "before the rule", 120, 136, expectedPaper },
    { "after the rule", 780, 136, expectedPaper },
    { "above the rule", 450, 131, expectedPaper },
    { "below the rule", 450, 140, expectedPaper },

    // Character selector at (144, 426, 285, 38): its box (145, 427, 283, 36) with a
    // 2.5 outline, and the chevron's tip at (412, 448.76).
    { "selector outline, left", 145, 445, expectedInk },
    { "selector outline, right", 427, 445, expectedInk },
    { "selector outline, top", 160, 427, expectedInk },
    { "selector outline, bottom", 160, 462, expectedInk },
    { "selector body", 150, 445, expectedPaper },
    { "selector body right of the chevron", 424, 445, expectedPaper },
    { "inside the chevron's V", 412, 444, expectedPaper },
    { "below the chevron's tip", 412, 452, expectedPaper },

    // Freeze button at (471, 426, 285, 38): the same box as the selector's, its
    // caption centred on x 613.
    { "freeze outline, left", 472, 445, expectedInk },
    { "freeze outline, right", 754, 445, expectedInk },
    { "freeze outline, top", 520, 427, expectedInk },
    { "freeze outline, bottom", 520, 462, expectedInk },
    { "freeze body, left of the caption", 490, 445, expectedPaper },
    { "freeze body, right of the caption", 740, 445, expectedPaper },
};

namespace
{
// The two arms of the selector's chevron meet at (412, 448.76) and end at x 407
// and 417, y 442.76.
const juce::Point<int> chevronPoints[] = { { 412, 448 }, { 410, 446 }, { 414, 446 }, { 407, 443 }, { 416, 443 } };

// The knob's arc runs clockwise from twelve o'clock, from lower left to lower right.
constexpr float arcStart = 1.25f * juce::MathConstants<float>::pi;
// Lies beyond a full turn so that positions interpolate straight through twelve o'clock: 0.5 gives
// 2 pi, pointing up. The whole travel is 1.5 pi, or 270 degrees.
constexpr float arcEnd = 2.75f * juce::MathConstants<float>::pi;

// An 80 x 80 knob: an ink disc 76 across, an off-white face 45.6 across, and the
// dot's centre 0.34 of the face's side from the centre.
constexpr float ringMiddleRadius = 30.0f;
constexpr float discRadius = 38.0f;
constexpr float faceRadius = 22.8f;
constexpr float dotDistance = 0.34f * 45.6f;
// Within this of the centre the face shows nothing but the dot.
constexpr float dotSearchRadius = 22.0f;
// A quarter pixel at 15.5 from the centre is about 0.016 radians, or 0.34 percent of the travel,
// so even a slightly wrong knob position fails.
constexpr float dotTolerance = 0.25f;
// 0.71 is half a pixel's diagonal: 22 + 0.71 = 22.71 stays under 22.8. Ring ink inside the search
// would pull the centroid away from the dot.
static_assert (dotSearchRadius + 0.71f < faceRadius, "no pixel of the dot search reaches the ring");

juce::String describe (juce::Colour colour)
{
    // Includes the alpha, so colours that differ only in transparency read differently in a
    // message.
    return colour.toDisplayString (true);
}

ProbeResult checkPixel (const juce::Image& picture, const juce::String& what, juce::Point<int> at,
                        juce::Colour expected)
{
    const auto actual = picture.getPixelAt (at.x, at.y);
    return { what + " at " + at.toString(), sameColour (actual, expected),
             "got " + describe (actual) + ", expected " + describe (expected) };
}

// Appends seven results per knob: four on the ring, then the face centre, the corner and the dot.
void checkKnob (const juce::Image& picture, const KnobPlace& place, float position,
                std::vector<ProbeResult>& results)
{
    const auto bounds = knobBounds (place);
    const auto centre = bounds.getCentre();
    const auto name = juce::String (place.caption) + " knob, ";
    // 30 lies between the face's edge at 22.8 and the disc's at 38, so these probes land on the
    // ring wherever the dot points.
    const auto ring = juce::roundToInt (ringMiddleRadius);

    const struct
    {
        const char* what;
        juce::Point<int> offset;
    } ringProbes[] = {
        { "ring above the face", { 0, -ring } },
        { "ring right of the face", { ring, 0 } },
        { "ring below the face", { 0, ring } },
        { "ring left of the face", { -ring, 0 } },
    };
    for (const auto& probe : ringProbes)
        results.push_back (checkPixel (picture, name + probe.what, centre + probe.offset, expectedInk));

    results.push_back (checkPixel (picture, name + "face centre", centre, expectedOffWhite));
    // 38 along both axes ends about 53.7 from the centre, outside the round disc yet still inside
    // the 80 pixel slider square.
    const auto corner = juce::roundToInt (discRadius);
    results.push_back (checkPixel (picture, name + "outside the disc, slider corner",
                                   centre - juce::Point<int> (corner, corner), expectedPaper));

    // No dot can be expected from a NaN, which the picture check passes for an unknown parameter,
    // so this becomes a failure that names the parameter.
    if (! std::isfinite (position))
    {
        results.push_back ({ name + "pointer dot", false, "no position for parameter \"" + juce::String (place.parameterID) + "\"" });
        return;
    }

    const auto angle = arcStart + position * (arcEnd - arcStart);
    const auto centreF = centre.toFloat();
    // The angle runs clockwise from the top and y grows downwards, hence sine for x and a
    // subtracted cosine for y. At position 0 GAIN's dot is expected near (151, 210), to the lower
    // left of its centre.
    const juce::Point<float> expectedDot (centreF.x + dotDistance * std::sin (angle),
                                          centreF.y - dotDistance * std::cos (angle));
    const auto dot = inkCentroid (picture, expectedOffWhite, centreF, dotSearchRadius);
    results.push_back ({ name + "pointer dot at position " + juce::String (position, 3),
                         dot.getDistanceFrom (expectedDot) <= dotTolerance,
                         "dot centred at " + dot.toString() + ", expected " + expectedDot.toString() });
}

} // namespace

std::vector<ProbeResult> checkEditorPicture (const juce::Image& picture, const KnobPosition& knobPosition)
{
    // The coordinates only mean something at this size; any other would bury the real cause under
    // dozens of misplaced probes.
    if (picture.getWidth() != 900 || picture.getHeight() != 560)
        return { { "picture size", false,
                   juce::String (picture.getWidth()) + " x " + juce::String (picture.getHeight())
                       + ", expected 900 x 560" } };

    std::vector<ProbeResult> results;

    for (const auto& probe : editorPixelProbes)
        results.push_back (checkPixel (picture, probe.what, { probe.x, probe.y }, probe.expected));

    for (const auto& point : chevronPoints)
    {
        // Slanted strokes leave pixels that blend ink with paper, so more than half ink is enough
        // here, not the exact colour.
        const auto coverage = inkCoverage (picture.getPixelAt (point.x, point.y), expectedPaper);
        results.push_back ({ "selector chevron at " + point.toString(), coverage > 0.5f,
                             "ink coverage " + juce::String (coverage, 2) + ", expected over 0.5" });
    }

    for (const auto& place : knobPlaces)
        checkKnob (picture, place, knobPosition (place.parameterID), results);

    for (const auto& box : editorTextBoxes())
        results.push_back ({ box.what + " drawn in " + box.area.toString(), ! inkBounds (picture, box.area).isEmpty(),
                             "no pixel in the box is more than half ink" });

    // For a picture of the right size these are 51 pixel probes, 5 chevron points, 70 knob checks
    // and 13 text boxes, 139 in all, even when a knob has no position.
    return results;
}

#include "EditorPictureProbes.h"

#include "Palette.h"
#include "PixelMeasures.h"

#include <cmath>

const std::array<KnobPlace, 10> knobPlaces { {
    { "GAIN", "pregain", 0, true },         { "DRY", "dry", 1, true },
    { "WET", "wet", 2, true },              { "SIZE", "size", 3, true },
    { "DECAY", "time", 4, true },           { "PRE DELAY", "predelay", 0, false },
    { "LOW CUT", "lowcut", 1, false },      { "TONE", "tone", 2, false },
    { "DIFFUSION", "diffusion", 3, false }, { "MODULATION", "mod", 4, false },
} };

juce::Rectangle<int> knobBounds (const KnobPlace& place)
{
    return { 122 + 144 * place.column, place.topRow ? 159 : 305, 80, 80 };
}

// Chosen where the drawing is fully inside or fully outside a shape, and away
// from every text, so that neither anti-aliasing nor the typeface moves them.
const std::vector<PixelProbe> editorPixelProbes {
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

    // Character selector at (144, 426, 285, 38): its box (145, 427, 283, 36) with a
    // 2.5 outline, and the chevron's tip at (412, 448.76).
    { "selector outline, left", 145, 445, inkColour },
    { "selector outline, right", 427, 445, inkColour },
    { "selector outline, top", 160, 427, inkColour },
    { "selector outline, bottom", 160, 462, inkColour },
    { "selector body", 150, 445, paperColour },
    { "selector body right of the chevron", 424, 445, paperColour },
    { "inside the chevron's V", 412, 444, paperColour },
    { "below the chevron's tip", 412, 452, paperColour },

    // Freeze button at (471, 426, 285, 38): the same box as the selector's, its
    // caption centred on x 613.
    { "freeze outline, left", 472, 445, inkColour },
    { "freeze outline, right", 754, 445, inkColour },
    { "freeze outline, top", 520, 427, inkColour },
    { "freeze outline, bottom", 520, 462, inkColour },
    { "freeze body, left of the caption", 490, 445, paperColour },
    { "freeze body, right of the caption", 740, 445, paperColour },
};

namespace
{
// The two arms of the selector's chevron meet at (412, 448.76) and end at x 407
// and 417, y 442.76.
const juce::Point<int> chevronPoints[] = { { 412, 448 }, { 410, 446 }, { 414, 446 }, { 407, 443 }, { 416, 443 } };

// The knob's arc runs clockwise from twelve o'clock, from lower left to lower right.
constexpr float arcStart = 1.25f * juce::MathConstants<float>::pi;
constexpr float arcEnd = 2.75f * juce::MathConstants<float>::pi;

// An 80 x 80 knob: an ink disc 76 across, an off-white face 45.6 across, and the
// dot's centre 0.34 of the face's side from the centre.
constexpr float ringMiddleRadius = 30.0f;
constexpr float discRadius = 38.0f;
constexpr float faceRadius = 22.8f;
constexpr float dotDistance = 0.34f * 45.6f;
// Within this of the centre the face shows nothing but the dot.
constexpr float dotSearchRadius = 22.0f;
constexpr float dotTolerance = 0.25f;
static_assert (dotSearchRadius + 0.71f < faceRadius, "no pixel of the dot search reaches the ring");

juce::String describe (juce::Colour colour)
{
    return colour.toDisplayString (true);
}

ProbeResult checkPixel (const juce::Image& picture, const juce::String& what, juce::Point<int> at,
                        juce::Colour expected)
{
    const auto actual = picture.getPixelAt (at.x, at.y);
    return { what + " at " + at.toString(), sameColour (actual, expected),
             "got " + describe (actual) + ", expected " + describe (expected) };
}

void checkKnob (const juce::Image& picture, const KnobPlace& place, float position,
                std::vector<ProbeResult>& results)
{
    const auto bounds = knobBounds (place);
    const auto centre = bounds.getCentre();
    const auto name = juce::String (place.caption) + " knob, ";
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
        results.push_back (checkPixel (picture, name + probe.what, centre + probe.offset, inkColour));

    results.push_back (checkPixel (picture, name + "face centre", centre, offWhiteColour));
    const auto corner = juce::roundToInt (discRadius);
    results.push_back (checkPixel (picture, name + "outside the disc, slider corner",
                                   centre - juce::Point<int> (corner, corner), paperColour));

    if (! std::isfinite (position))
    {
        results.push_back ({ name + "pointer dot", false, "no position for parameter \"" + juce::String (place.parameterID) + "\"" });
        return;
    }

    const auto angle = arcStart + position * (arcEnd - arcStart);
    const auto centreF = centre.toFloat();
    const juce::Point<float> expectedDot (centreF.x + dotDistance * std::sin (angle),
                                          centreF.y - dotDistance * std::cos (angle));
    const auto dot = inkCentroid (picture, offWhiteColour, centreF, dotSearchRadius);
    results.push_back ({ name + "pointer dot at position " + juce::String (position, 3),
                         dot.getDistanceFrom (expectedDot) <= dotTolerance,
                         "dot centred at " + dot.toString() + ", expected " + expectedDot.toString() });
}

// Where text is drawn, each box clear of every other shape. Which glyphs land
// there depends on the typeface; that some do, in ink, does not.
struct TextBox
{
    juce::String what;
    juce::Rectangle<int> area;
};

std::vector<TextBox> textBoxes()
{
    std::vector<TextBox> boxes {
        { "title", { 75, 72, 750, 58 } },
        { "selector text", { 150, 431, 250, 28 } },
        { "freeze caption", { 476, 431, 275, 28 } },
    };
    for (const auto& place : knobPlaces)
    {
        const auto knob = knobBounds (place);
        boxes.push_back ({ juce::String (place.caption) + " caption", { knob.getX() - 16, knob.getBottom() + 3, 112, 26 } });
    }
    return boxes;
}
} // namespace

std::vector<ProbeResult> checkEditorPicture (const juce::Image& picture, const KnobPosition& knobPosition)
{
    if (picture.getWidth() != 900 || picture.getHeight() != 560)
        return { { "picture size", false,
                   juce::String (picture.getWidth()) + " x " + juce::String (picture.getHeight())
                       + ", expected 900 x 560" } };

    std::vector<ProbeResult> results;

    for (const auto& probe : editorPixelProbes)
        results.push_back (checkPixel (picture, probe.what, { probe.x, probe.y }, probe.expected));

    for (const auto& point : chevronPoints)
    {
        const auto coverage = inkCoverage (picture.getPixelAt (point.x, point.y), paperColour);
        results.push_back ({ "selector chevron at " + point.toString(), coverage > 0.5f,
                             "ink coverage " + juce::String (coverage, 2) + ", expected over 0.5" });
    }

    for (const auto& place : knobPlaces)
        checkKnob (picture, place, knobPosition (place.parameterID), results);

    for (const auto& box : textBoxes())
        results.push_back ({ box.what + " drawn in " + box.area.toString(), ! inkBounds (picture, box.area).isEmpty(),
                             "no pixel in the box is more than half ink" });

    return results;
}

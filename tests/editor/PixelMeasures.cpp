/*
 * Measures colours and ink in rendered pictures, with no state kept between calls. Ink is judged
 * by the red channel alone, which suits dark drawing on a light background. There are two views of
 * it: inkCoverage gives a fraction that inkCentroid uses as a weight for sub-pixel positions,
 * while inkBounds applies a plain threshold and returns whole pixels.
 */
#include "PixelMeasures.h"

#include <algorithm>
#include <cstdlib>

bool sameColour (juce::Colour actual, juce::Colour expected, int tolerance)
{
    const auto close = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs (int (a) - int (b)) <= tolerance; };
    return close (actual.getRed(), expected.getRed()) && close (actual.getGreen(), expected.getGreen())
           && close (actual.getBlue(), expected.getBlue()) && close (actual.getAlpha(), expected.getAlpha());
}

// Linear between the background and an ink level of 5: on white, a red level of 130 gives (255 -
// 130) / 250 = 0.5. The background must be lighter than that level, and a pixel lighter than the
// background clamps to 0.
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

    // Only the square around the circle can hold pixels within the radius.
    const auto square = juce::Rectangle<float> (around.x - radius, around.y - radius, 2.0f * radius, 2.0f * radius)
                            .getSmallestIntegerContainer()
                            .getIntersection (image.getBounds());

    for (int y = square.getY(); y < square.getBottom(); ++y)
    {
        for (int x = square.getX(); x < square.getRight(); ++x)
        {
            // Distances and sums use pixel centres, so a single inked pixel at (28, 50) gives
            // (28.5, 50.5).
            const juce::Point<float> centre (float (x) + 0.5f, float (y) + 0.5f);
            if (centre.getDistanceFrom (around) > radius)
                continue;

            const auto weight = double (inkCoverage (image.getPixelAt (x, y), background));
            total += weight;
            sumX += weight * double (centre.x);
            sumY += weight * double (centre.y);
        }
    }

    // Without ink there is nothing to divide by, and the caller gets its own starting point back.
    if (total <= 0.0)
        return around;
    return { float (sumX / total), float (sumY / total) };
}

// The area must lie inside the image: juce::Image reads as transparent black beyond its edges, and
// a red level of 0 counts as ink.
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area)
{
    // The edges start inside out, so the first ink pixel sets all four, and right stays at or
    // below left if none is found. Right and bottom are exclusive: ink in columns 10 to 12 gives
    // 10 and 13, a width of 3.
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

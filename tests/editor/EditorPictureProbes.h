#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <vector>

// What the editor's 900 x 560 picture must show wherever the typeface has no say:
// background, panel with its shadow and outline, rule, knobs with their pointer
// dots, selector box and chevron, freeze box, and some ink in every text's box.
// The editor tests check a picture rendered here; velunor_editor_picture_check
// checks one rendered elsewhere (velunor-snapshot's, and the Windows build's under
// Wine) and read back from a PNG.

// The three colours the window is drawn in, stated here and not taken from the
// editor's palette, so that a palette gone wrong fails the probes.
inline const juce::Colour expectedInk { 0xFF050505u };
inline const juce::Colour expectedPaper { 0xFFFFFFFFu };
inline const juce::Colour expectedOffWhite { 0xFFF8F8F5u };

// One of the ten knobs: its caption, the parameter it moves and its place on the panel.
struct KnobPlace
{
    const char* caption;
    const char* parameterID;
    int column;
    bool topRow;
};

// Left to right: GAIN, DRY, WET, SIZE, DECAY above; PRE DELAY, LOW CUT, TONE,
// DIFFUSION, MODULATION below.
extern const std::array<KnobPlace, 10> knobPlaces;

// The knob's slider rectangle in the editor.
juce::Rectangle<int> knobBounds (const KnobPlace& place);

// Where the knob's caption is written, under the knob.
juce::Rectangle<int> captionBox (const KnobPlace& place);

// The character selector's and the freeze button's boxes in the editor.
extern const juce::Rectangle<int> selectorArea;
extern const juce::Rectangle<int> freezeButtonArea;

// Where text is drawn, each box clear of every other shape. Which glyphs land
// there depends on the typeface; that some do, in ink, does not.
struct TextBox
{
    juce::String what;
    juce::Rectangle<int> area;
};

// The title's, the selector's, the freeze button's and the ten captions' boxes.
std::vector<TextBox> editorTextBoxes();

// A pixel fully inside or fully outside one shape of the drawing.
struct PixelProbe
{
    const char* what;
    int x, y;
    juce::Colour expected;
};

// The fixed pixels of the editor's own painting and of the selector and freeze boxes.
extern const std::vector<PixelProbe> editorPixelProbes;

// The outcome of one check on a picture.
struct ProbeResult
{
    juce::String what;
    bool holds;
    juce::String detail;
};

// Where a parameter's knob points, from 0 (its minimum) to 1 (its maximum).
using KnobPosition = std::function<float (const juce::String& parameterID)>;

// Every check of the editor's picture, given where the knobs point: one result per
// pixel probe, per chevron point, per knob ring, face and dot, per text box. A
// picture of another size gives a single failing result.
std::vector<ProbeResult> checkEditorPicture (const juce::Image& picture, const KnobPosition& knobPosition);

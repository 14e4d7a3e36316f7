#include "CorvanelAudioProcessorEditor.h"

#include "CorvanelAudioProcessor.h"
#include "EditorFont.h"
#include "Palette.h"
#include "ParameterTable.h"

#include <array>

namespace
{
using velunor::idOf;
using velunor::Parameter;

constexpr int editorWidth = 900;
constexpr int editorHeight = 560;

constexpr int panelWidth = 760;
constexpr int panelHeight = 455;

// The panel is centred in the editor; paint and resized must agree on it to
// the pixel, so both take it from here (integer division truncates).
juce::Point<int> panelOrigin (juce::Rectangle<int> bounds)
{
    return { bounds.getX() + (bounds.getWidth() - panelWidth) / 2,
             bounds.getY() + (bounds.getHeight() - panelHeight) / 2 };
}
} // namespace

CorvanelAudioProcessorEditor::CorvanelAudioProcessorEditor (CorvanelAudioProcessor& p)
    : AudioProcessorEditor (p),
      audioProcessor (p)
{
    setLookAndFeel (&hardwareLookAndFeel);
    setSize (editorWidth, editorHeight);

    setupKnob (dryKnob, "DRY", idOf (Parameter::dry));
    setupKnob (wetKnob, "WET", idOf (Parameter::wet));
    setupKnob (sizeKnob, "SIZE", idOf (Parameter::size));
    setupKnob (decayKnob, "DECAY", idOf (Parameter::time));
    setupKnob (preDelayKnob, "PRE DELAY", idOf (Parameter::predelay));
    setupKnob (toneKnob, "TONE", idOf (Parameter::tone));
    setupKnob (diffusionKnob, "DIFFUSION", idOf (Parameter::diffusion));
    setupKnob (modulationKnob, "MODULATION", idOf (Parameter::mod));
    setupKnob (lowCutKnob, "LOW CUT", idOf (Parameter::lowcut));
    setupKnob (gainKnob, "GAIN", idOf (Parameter::pregain));

    // The items must exist before the attachment's first update selects one.
    // Item ID i + 1 maps to choice i of "quality"; the panel prints the names in capitals.
    juce::StringArray characterItems;
    for (const auto* name : velunor::characterNames)
        characterItems.add (juce::String (name).toUpperCase());
    characterSelector.addItemList (characterItems, 1);
    characterSelector.setJustificationType (juce::Justification::centred);
    characterAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
        audioProcessor.parameterState, idOf (Parameter::quality), characterSelector);
    addAndMakeVisible (characterSelector);

    // The caption drawn on the button follows its toggle state (see
    // HardwareLookAndFeel); this text is only the button's name for the host.
    freezeButton.setButtonText ("FREEZE OFF");
    freezeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        audioProcessor.parameterState, idOf (Parameter::freeze), freezeButton);
    addAndMakeVisible (freezeButton);
}

CorvanelAudioProcessorEditor::~CorvanelAudioProcessorEditor()
{
    // Detach first: no control may be destroyed while it still points at the
    // look-and-feel, and the look-and-feel member outlives them all.
    setLookAndFeel (nullptr);
}

void CorvanelAudioProcessorEditor::setupKnob (LabelledKnob& knob, const juce::String& caption,
                                              const juce::String& parameterID)
{
    knob.slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // 270 degrees through the top, from lower left to lower right, stopping at
    // both ends rather than wrapping around.
    constexpr auto pi = juce::MathConstants<float>::pi;
    knob.slider.setRotaryParameters (1.25f * pi, 2.75f * pi, true);
    // Range, step, skew, default and value text all come from the parameter.
    knob.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        audioProcessor.parameterState, parameterID, knob.slider);
    addAndMakeVisible (knob.slider);

    knob.caption.setText (caption, juce::dontSendNotification);
    knob.caption.setFont (makeFont ("Arial", 15.0f, juce::Font::bold));
    knob.caption.setJustificationType (juce::Justification::centred);
    knob.caption.setColour (juce::Label::textColourId, inkColour);
    addAndMakeVisible (knob.caption);
}

void CorvanelAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (paperColour);

    const auto origin = panelOrigin (getLocalBounds());
    const auto panelX = static_cast<float> (origin.x);
    const auto panelY = static_cast<float> (origin.y);
    const auto width = static_cast<float> (panelWidth);
    const auto height = static_cast<float> (panelHeight);
    constexpr float cornerRadius = 30.0f;
    constexpr float shadowOffset = 12.0f;

    // A hard shadow: the panel face covers all of it but a band along the
    // right and bottom edges.
    g.setColour (inkColour);
    g.fillRoundedRectangle ({ panelX + shadowOffset, panelY + shadowOffset, width, height }, cornerRadius);

    g.setColour (paperColour);
    g.fillRoundedRectangle ({ panelX, panelY, width, height }, cornerRadius);

    // Outline, title and rule all share the ink colour set here.
    g.setColour (inkColour);
    g.drawRoundedRectangle ({ panelX, panelY, width, height }, cornerRadius, 5.0f);

    g.setFont (makeFont ("Arial Black", 44.0f, juce::Font::bold));
    g.drawText ("VELUNOR", juce::Rectangle<int> (origin.x, origin.y + 20, panelWidth, 58),
                juce::Justification::centred, true);

    constexpr float ruleInset = 54.0f;
    constexpr float ruleY = 84.0f;
    g.drawLine (panelX + ruleInset, panelY + ruleY, panelX + width - ruleInset, panelY + ruleY, 4.0f);
}

void CorvanelAudioProcessorEditor::resized()
{
    const auto origin = panelOrigin (getLocalBounds());

    // Five columns of two knobs; the captions are wider than the knobs but
    // share their centre line.
    const std::array<LabelledKnob*, 5> topRow { &gainKnob, &dryKnob, &wetKnob, &sizeKnob, &decayKnob };
    const std::array<LabelledKnob*, 5> bottomRow { &preDelayKnob, &lowCutKnob, &toneKnob, &diffusionKnob,
                                                   &modulationKnob };

    for (int column = 0; column < 5; ++column)
    {
        const auto columnX = origin.x + 36 + 144 * column;
        const auto index = static_cast<size_t> (column);

        topRow[index]->slider.setBounds (columnX + 16, origin.y + 107, 80, 80);
        topRow[index]->caption.setBounds (columnX, origin.y + 190, 112, 26);
        bottomRow[index]->slider.setBounds (columnX + 16, origin.y + 253, 80, 80);
        bottomRow[index]->caption.setBounds (columnX, origin.y + 336, 112, 26);
    }

    characterSelector.setBounds (origin.x + 74, origin.y + 374, 285, 38);
    freezeButton.setBounds (origin.x + 401, origin.y + 374, 285, 38);
}

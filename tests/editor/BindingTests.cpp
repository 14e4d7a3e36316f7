// The character selector and the freeze button against their parameters, in
// both directions.

#include "EditorTestSupport.h"

#include <thread>

namespace
{
// The selector and the button a click on their boxes reaches.
juce::ComboBox& selectorOf (juce::AudioProcessorEditor& editor)
{
    auto* selector = controlAt<juce::ComboBox> (editor, selectorArea.getCentre());
    if (selector == nullptr)
        throw std::runtime_error ("no selector in the selector's box");
    return *selector;
}

juce::ToggleButton& freezeButtonOf (juce::AudioProcessorEditor& editor)
{
    auto* button = controlAt<juce::ToggleButton> (editor, freezeButtonArea.getCentre());
    if (button == nullptr)
        throw std::runtime_error ("no freeze button in the freeze button's box");
    return *button;
}
} // namespace

TEST_F (EditorTest, SelectorListsTheCharactersAndShowsColdDigitalByDefault)
{
    auto& selector = selectorOf (*editor);

    const juce::StringArray expectedItems { "CLEAN 48K", "COLD DIGITAL", "SUNNY TAPE", "SCORCHED CASSETTE" };
    ASSERT_EQ (selector.getNumItems(), expectedItems.size());
    for (int i = 0; i < expectedItems.size(); ++i)
    {
        EXPECT_EQ (selector.getItemText (i), expectedItems[i]);
        EXPECT_EQ (selector.getItemId (i), i + 1);
    }

    EXPECT_EQ (selector.getSelectedId(), 2);
    EXPECT_EQ (selector.getText(), "COLD DIGITAL");

    // Written in ink, centred in the box left of the chevron (the framework's text
    // box runs from 1 to 30 short of the selector's right edge).
    const auto picture = render (*editor);
    const auto text = inkBounds (picture, selectorArea.reduced (6, 5).withTrimmedRight (24));
    ASSERT_FALSE (text.isEmpty());
    EXPECT_NEAR (text.getCentreX(), selectorArea.getX() + 1 + (selectorArea.getWidth() - 30) / 2, 3);
    EXPECT_LE (darkestIn (picture, text), 10);
}

TEST_F (EditorTest, ChoosingACharacterSetsTheQualityChoice)
{
    auto& selector = selectorOf (*editor);

    // Last first, so every choice is a change.
    for (const int itemId : { 4, 1, 3, 2 })
    {
        selector.setSelectedId (itemId, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (plain ("quality"), float (itemId - 1)) << "item " << itemId;
    }
}

TEST_F (EditorTest, SelectorFollowsTheQualityParameter)
{
    setPlain ("quality", 0.0f);
    EXPECT_EQ (selectorOf (*editor).getText(), "CLEAN 48K");
    setPlain ("quality", 2.0f);
    EXPECT_EQ (selectorOf (*editor).getText(), "SUNNY TAPE");
}

TEST_F (EditorTest, ANewEditorShowsTheCurrentCharacter)
{
    editor.reset();
    setPlain ("quality", 3.0f);

    editor.reset (processor.createEditor());
    EXPECT_EQ (selectorOf (*editor).getSelectedId(), 4);
    EXPECT_EQ (selectorOf (*editor).getText(), "SCORCHED CASSETTE");
}

TEST_F (EditorTest, ClickingFreezeSwitchesTheParameterOnAndOff)
{
    auto& button = freezeButtonOf (*editor);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (button.getButtonText(), "FREEZE OFF");

    // A click arrives as a message, like a mouse click would.
    button.triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([this] { return plain ("freeze") > 0.5f; })) << "first click turns freeze on";
    EXPECT_TRUE (button.getToggleState());

    button.triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([this] { return plain ("freeze") < 0.5f; })) << "second click turns it off";
    EXPECT_FALSE (button.getToggleState());
}

TEST_F (EditorTest, FreezeButtonFollowsTheParameter)
{
    auto& button = freezeButtonOf (*editor);

    // Changed on the message thread: the button follows at once.
    setPlain ("freeze", 1.0f);
    EXPECT_TRUE (button.getToggleState());
    setPlain ("freeze", 0.0f);
    EXPECT_FALSE (button.getToggleState());

    // Automated from another thread: the change reaches the button through the
    // message loop.
    std::thread automation ([this] { setPlain ("freeze", 1.0f); });
    automation.join();
    EXPECT_TRUE (pumpMessagesUntil ([&button] { return button.getToggleState(); }));
}

TEST_F (EditorTest, FreezeCaptionChangesWithTheParameterAndNothingElseDoes)
{
    const auto off = render (*editor);
    setPlain ("freeze", 1.0f);
    const auto on = render (*editor);

    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < off.getHeight(); ++y)
        for (int x = 0; x < off.getWidth(); ++x)
            if (off.getPixelAt (x, y) != on.getPixelAt (x, y))
                ++(freezeButtonArea.contains (x, y) ? changedInside : changedOutside);

    EXPECT_GT (changedInside, 20) << "the caption is redrawn";
    EXPECT_EQ (changedOutside, 0);

    const auto offCaption = inkBounds (off, freezeButtonArea.reduced (5));
    const auto onCaption = inkBounds (on, freezeButtonArea.reduced (5));
    EXPECT_LT (onCaption.getWidth(), offCaption.getWidth()) << "\"FREEZE ON\" is the shorter caption";
    EXPECT_NEAR (onCaption.getCentreX(), 613, 2) << "centred on the button";
}

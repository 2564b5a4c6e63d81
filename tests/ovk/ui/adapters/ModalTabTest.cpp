/*
 * Checks that Tab and Shift+Tab move keyboard focus within a modal overlay even when focus starts
 * behind it. Each test begins with the focus on the control behind, calls the handler directly and
 * then looks at which component holds the focus.
 */
#include "ovk/ui/adapters/ModalTab.h"

#include <gtest/gtest.h>

using ovk::ui::adapters::handleModalTab;

namespace
{
struct Focusable : juce::Component
{
    Focusable() { setWantsKeyboardFocus(true); }
};

// A window with a control behind an overlay of two buttons and a plain label.
class ModalTabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setSize(400, 300);
        behind.setBounds(0, 0, 50, 20);
        window.addAndMakeVisible(behind);
        overlay.setBounds(100, 100, 200, 100);
        window.addAndMakeVisible(overlay);
        // The buttons are stacked from top to bottom, which gives the focus order: first, then
        // second. The label does not ask for keyboard focus and so is no stop.
        first.setBounds(10, 10, 50, 20);
        second.setBounds(10, 40, 50, 20);
        label.setBounds(10, 70, 50, 20);
        overlay.addAndMakeVisible(first);
        overlay.addAndMakeVisible(second);
        overlay.addAndMakeVisible(label);
        window.addToDesktop(0);
        window.setVisible(true);
        behind.grabKeyboardFocus();
        // Focus can only be held in a window on a display. A failure here skips the test body,
        // though TearDown still runs.
        ASSERT_TRUE(behind.hasKeyboardFocus(false)) << "no display";
    }
    void TearDown() override { window.removeFromDesktop(); }

    // Must stay the first member, so that JUCE outlives the components declared after it.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::Component window;
    Focusable behind;
    juce::Component overlay;
    Focusable first;
    Focusable second;
    juce::Component label;
};

const juce::KeyPress tab(juce::KeyPress::tabKey);
const juce::KeyPress shiftTab(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
} // namespace

TEST_F(ModalTabTest, TabEntersTheOverlayAndStaysInside)
{
    EXPECT_TRUE(handleModalTab(overlay, tab));
    EXPECT_TRUE(first.hasKeyboardFocus(false));
    EXPECT_TRUE(handleModalTab(overlay, tab));
    EXPECT_TRUE(second.hasKeyboardFocus(false));
    EXPECT_TRUE(handleModalTab(overlay, shiftTab));
    EXPECT_TRUE(first.hasKeyboardFocus(false));
}

TEST_F(ModalTabTest, ShiftTabFromBehindGoesToTheLast)
{
    // With the focus outside, going backwards enters at the end: the second button, not the label
    // below it.
    EXPECT_TRUE(handleModalTab(overlay, shiftTab));
    EXPECT_TRUE(second.hasKeyboardFocus(false));
}

TEST_F(ModalTabTest, OtherKeysAreNotHandled)
{
    const juce::KeyPress others[] = {juce::KeyPress(juce::KeyPress::returnKey), juce::KeyPress('a'),
                                     juce::KeyPress(0, juce::ModifierKeys::shiftModifier, 0)};
    for (const auto& key : others)
        EXPECT_FALSE(handleModalTab(overlay, key)) << key.getTextDescription();
    // A refused key must also leave the focus where it was.
    EXPECT_TRUE(behind.hasKeyboardFocus(false));
}

TEST_F(ModalTabTest, AnOverlayWithoutFocusableChildrenStillTakesTab)
{
    juce::Component empty;
    empty.setBounds(0, 200, 50, 50);
    window.addAndMakeVisible(empty);
    // The key counts as handled even though there is nothing to focus, so the caller does not pass
    // it on to the controls behind.
    EXPECT_TRUE(handleModalTab(empty, tab));
    EXPECT_TRUE(behind.hasKeyboardFocus(false));
}

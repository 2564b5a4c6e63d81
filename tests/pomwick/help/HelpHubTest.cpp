/*
 * Builds a small tree of JUCE components and checks which help text each one resolves to, first
 * through helpFor alone, then through a HelpHub attached to the root. A lookup starts at the
 * component asked about and climbs through its parents until something yields text. The hub adds
 * conditions of its own that silence the result, and reports its own geometry and visibility
 * changes through a callback. Each test gets a fresh tree, so IDs, labels and tooltips changed in
 * one do not reach another.
 */
#include "pomwick/help/HelpHub.h"
#include "pomwick/help/HelpFor.h"

#include <gtest/gtest.h>

using pomwick::ui::helpFor;

namespace
{
// A little tree: an ID'd page holding an unnamed child, a "More v" button, a labelled button with an
// ID, and a slider with its own tooltip.
class HelpTree : public ::testing::Test
{
protected:
    HelpTree()
    {
        page.setComponentID("utility-view-2");
        page.addAndMakeVisible(inner);
        page.addAndMakeVisible(more);
        more.addAndMakeVisible(moreInside);
        page.addAndMakeVisible(tuned);
        tuned.setComponentID("fxDelay2Time");
        page.addAndMakeVisible(slider);
        slider.setComponentID("bodyCutoff");
        root.addAndMakeVisible(page);
        root.addAndMakeVisible(keyboard);
        keyboard.setComponentID("performance-keyboard");
        keyboard.addAndMakeVisible(key);
        key.setComponentID("key-48");
    }

    // Must stay the first member: members are destroyed in reverse order, so JUCE is up before the
    // first component is built and shuts down after the last is gone.
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component root, page, inner, moreInside, keyboard, key;
    juce::TextButton more{"More v"};
    juce::TextButton tuned{"Texture"};
    juce::Slider slider;
};
} // namespace

TEST_F(HelpTree, TheWalkUpFindsTheNearestHelp)
{
    EXPECT_EQ(helpFor(page), "Its filter");
    EXPECT_EQ(helpFor(inner), "Its filter") << "a child without an ID shows its parent's text";
    EXPECT_EQ(helpFor(more), "More settings for this page");
    EXPECT_EQ(helpFor(moreInside), "Its filter") << "the label counts only for the component itself";
    EXPECT_EQ(helpFor(tuned), "Time between echoes") << "the ID comes before the button text";
    EXPECT_EQ(helpFor(key), "Play notes here; the arrows shift the range");
    // The root has no ID, name or parent, so the walk ends with an empty string.
    EXPECT_EQ(helpFor(root), "");

    tuned.setComponentID({});
    EXPECT_EQ(helpFor(tuned), "Grain size of the Object when the drawing reads it");
    more.setButtonText("More");
    EXPECT_EQ(helpFor(more), "Its filter") << "labels match exactly";

    inner.setName("Fade viewing window");
    EXPECT_EQ(helpFor(inner), "How much of the recording this graph shows") << "a name serves too";
}

TEST_F(HelpTree, AComponentsOwnTooltipWins)
{
    EXPECT_EQ(helpFor(slider), "Wave filter: lower is darker");
    slider.setTooltip("Drag to set the cutoff");
    EXPECT_EQ(helpFor(slider), "Drag to set the cutoff");
    more.setTooltip("Opens the extras");
    EXPECT_EQ(helpFor(moreInside), "Opens the extras") << "a parent's own tooltip wins over the page's help";
    EXPECT_EQ(helpFor(more), "Opens the extras");
}

TEST_F(HelpTree, TheHubShowsNothingWhileAButtonIsDownBlockedOrInTheBackground)
{
    pomwick::ui::HelpHub hub(&root);
    EXPECT_EQ(pomwick::ui::HelpHub::delayMs, 600);
    // Replaced so the result does not depend on whether the test process has focus.
    hub.isForeground = [] { return true; };
    EXPECT_EQ(hub.getTipFor(inner), "Its filter");

    // The modifiers are static state shared by the whole process, so the pressed button must be
    // cleared again or later lookups would stay silent.
    const auto before = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(hub.getTipFor(inner), "");
    juce::ModifierKeys::currentModifiers = before.withoutMouseButtons();
    EXPECT_EQ(hub.getTipFor(inner), "Its filter");

    hub.isForeground = [] { return false; };
    EXPECT_EQ(hub.getTipFor(inner), "");
    hub.isForeground = [] { return true; };

    // While modal, the dialog blocks components outside it, such as inner.
    juce::Component dialog;
    dialog.enterModalState(false);
    EXPECT_EQ(hub.getTipFor(inner), "");
    EXPECT_EQ(hub.getTipFor(dialog), "") << "the dialog itself has no help";
    dialog.exitModalState(0);
    EXPECT_EQ(hub.getTipFor(inner), "Its filter");
}

TEST_F(HelpTree, TheOwnerHearsWhenTheTipShowsMovesOrHides)
{
    pomwick::ui::HelpHub hub(&root);
    int changes = 0;
    hub.onGeometryChanged = [&] { ++changes; };
    hub.setBounds(10, 10, 100, 20);
    EXPECT_GE(changes, 2) << "moved and resized";
    // Baseline for the exact counts below. The hub starts hidden, so setVisible(true) is a real
    // change and adds one.
    const int afterBounds = changes;
    hub.setVisible(true);
    EXPECT_EQ(changes, afterBounds + 1);
    hub.setVisible(false);
    EXPECT_EQ(changes, afterBounds + 2);
}

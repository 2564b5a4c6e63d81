/*
 * Drives a sound editor layer of 1180 by 718 pixels through clicks, key presses and typed text,
 * then checks both sides of its contract. One side is the layer's own state: layout, labels,
 * toggles and visibility. The other is what reaches the fake editor and the processor: hold
 * counts, covered areas, keyboard row heights and parameter values. State changed behind the
 * layer's back, such as erase mode or a published patch, is checked after an explicit refresh.
 */
#include "SoundEditorFixture.h"

#include "pomwick/soundeditor/EffectsEditor.h"
#include "pomwick/soundeditor/SoundEditorLayer.h"

using pomwick::ui::SoundEditorLayer;
using R = juce::Rectangle<int>;

namespace
{
class Layer : public SoundEditorFixture
{
protected:
    // The expected rectangles in the tests follow from this size: the strip takes y 602 to 646 and
    // the 72 px keyboard row takes 646 to 718.
    Layer()
    {
        layer.setBounds(0, 0, 1180, 718);
        layer.setVisible(true);
    }

    // A press and release in the middle of a button.
    void click(juce::Button& button)
    {
        const auto at = button.getLocalBounds().getCentre().toFloat();
        auto& component = static_cast<juce::Component&>(button); // the handlers are protected in Button
        component.mouseDown(event(button, at));
        // The release carries no modifiers because the button is already up by then.
        component.mouseUp(event(button, at, {}));
    }

    // The height of the press sets the velocity: the default 36 is the middle of the 72 px row and
    // gives 0.5. The key stays held until a mouseUp or until the layer lets it go.
    void pressKey(int note, float y = 36.0f)
    {
        auto& keyboard = layer.performanceKeyboard();
        const juce::Point<float> at{keyboard.getRectangleForKey(note).getCentreX(), y};
        keyboard.mouseDown(event(keyboard, at));
    }

    // Declared after the base's editor and processor, so it is destroyed before them and can still
    // release held notes through the editor.
    SoundEditorLayer layer{editor, *processor};
};
} // namespace

TEST_F(Layer, TheStripStandsAlongTheBottomAboveTheKeyboardRow)
{
    EXPECT_EQ(layer.layout().strip, R(0, 602, 1180, 44));
    EXPECT_EQ(layer.performanceKeyboard().getBounds(), R(0, 646, 1180, 72));
    ASSERT_EQ(editor.covered.size(), 1);
    EXPECT_EQ(editor.covered[0], R(0, 602, 1180, 44)) << "the stage leaves a hole for the strip";
    bool self = true, children = false;
    layer.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self) << "only the layer's children take clicks";
    EXPECT_TRUE(children);

    const char* shown[] = {"Draw", "Erase", "Loop", "Reverse", "Scatter", "Random sketch", "Reset"};
    for (const char* text : shown)
    {
        juce::TextButton* button = nullptr;
        // Tools are looked up by label here, so this part doesn't depend on their index order.
        for (int i = 0; i < 9; ++i)
            if (layer.tool(i).getButtonText() == text)
                button = &layer.tool(i);
        ASSERT_NE(button, nullptr) << text;
        EXPECT_TRUE(button->isVisible()) << text;
        EXPECT_TRUE(layer.layout().strip.contains(button->getBounds())) << text;
    }
    EXPECT_EQ(layer.tool(7).getComponentID(), "sketch-tool-7");
    // These two tools exist but take no room: their bounds must be empty as well as hidden, or the
    // strip would keep a gap for them.
    for (const int hidden : {5, 6})
    {
        EXPECT_FALSE(layer.tool(hidden).isVisible());
        EXPECT_TRUE(layer.tool(hidden).getBounds().isEmpty());
    }
    EXPECT_EQ(layer.keys().getComponentID(), "review-keyboard-toggle");
    EXPECT_TRUE(layer.keys().getToggleState());
    EXPECT_EQ(layer.chooser().getTooltip(), "Choose a sketch");
    EXPECT_EQ(layer.sketch().slider().getComponentID(), "sketchAmount");
    EXPECT_EQ(layer.master().slider().getComponentID(), "masterTrim");
}

TEST_F(Layer, KeysOffHidesTheKeyboardRowAndReleasesItsNotes)
{
    // A note is held first so that hiding the row has something to release; otherwise its count
    // would stay at 1 with no key left to lift.
    pressKey(60);
    ASSERT_EQ(editor.counts[60], 1u);
    click(layer.keys());
    EXPECT_FALSE(layer.keyboardShown());
    EXPECT_FALSE(layer.keys().getToggleState());
    EXPECT_EQ(editor.rows, std::vector<int>{0}) << "the editor's keyboard row is 0";
    EXPECT_EQ(editor.counts[60], 0u) << "released before hiding";
    // With the 72 px row gone, 602 + 72 = 674, and the 44 px strip ends at the bottom edge, 718.
    EXPECT_EQ(layer.layout().strip, R(0, 674, 1180, 44)) << "the strip moves down 72 px";
    EXPECT_EQ(layer.performanceKeyboard().getHeight(), 0);
    EXPECT_FALSE(layer.performanceKeyboard().isVisible());
    EXPECT_EQ(editor.covered[0], R(0, 674, 1180, 44));

    click(layer.keys());
    EXPECT_EQ(editor.rows, (std::vector<int>{0, 72}));
    EXPECT_EQ(layer.layout().strip, R(0, 602, 1180, 44));
}

TEST_F(Layer, ScreenKeyboardNotesGoThroughTheHoldCounts)
{
    pressKey(48, 72.0f * 0.5f);
    ASSERT_EQ(editor.held.size(), 1u);
    EXPECT_EQ(editor.held[0].first, 48);
    EXPECT_FLOAT_EQ(editor.held[0].second, 0.5f);
    auto& keyboard = layer.performanceKeyboard();
    // The release comes at the corner, far from key 48, so the note let go must be the one held
    // and not the one under the pointer.
    keyboard.mouseUp(event(keyboard, {0, 0}, {}));
    EXPECT_EQ(editor.released, std::vector<int>{48});

    // Note 50 stays held on the fixture's layer while a second layer opens and closes on the same
    // editor. The second layer may release its own note 55 and nothing else, so the count of 50
    // has to remain 1.
    pressKey(50);
    {
        SoundEditorLayer closing{editor, *processor};
        closing.setBounds(0, 0, 1180, 718);
        auto& k = closing.performanceKeyboard();
        k.mouseDown(event(k, {k.getRectangleForKey(55).getCentreX(), 30.0f}));
        EXPECT_EQ(editor.counts[55], 1u);
    }
    EXPECT_EQ(editor.counts[55], 0u) << "closing releases the held note";
    EXPECT_EQ(editor.counts[50], 1u);
}

TEST_F(Layer, TheSketchFieldReadsPercent)
{
    auto& slider = layer.sketch().slider();
    type(slider, "40");
    EXPECT_NEAR(parameter(sketchId()), 0.4f, 1e-6f);
    EXPECT_EQ(valueBox(slider)->getText(), "40%");
    type(slider, "12.5%");
    EXPECT_NEAR(parameter(sketchId()), 0.125f, 1e-6f);

    // Refused text must leave the parameter at 0.125 and put "12.5%" back in the box, so the field
    // doesn't show something the sound doesn't have.
    for (const char* refused : {"abc", "%40", " ", "-"})
    {
        type(slider, refused);
        EXPECT_NEAR(parameter(sketchId()), 0.125f, 1e-6f) << refused;
        EXPECT_EQ(valueBox(slider)->getText(), "12.5%") << refused;
    }

    // A decimal is shown when the percentage needs it: 0.251 reads "25.1%", while 0.25 reads
    // "25%".
    const std::pair<double, const char*> texts[] = {
        {0.25, "25%"}, {0.251, "25.1%"}, {1.0, "100%"}, {0.0, "0%"}};
    for (const auto& [amount, text] : texts)
        EXPECT_EQ(SoundEditorLayer::sketchText(amount), text) << amount;
    EXPECT_FALSE(SoundEditorLayer::sketchFromText("%40").has_value());
    // Spaces around the number and before the percent sign are accepted; a leading percent sign,
    // as above, gives no value.
    EXPECT_NEAR(*SoundEditorLayer::sketchFromText(" 40 %"), 0.4, 1e-12);
}

TEST_F(Layer, TheMasterFieldLeavesTheUndoHistoryAlone)
{
    // Compared with the state before typing and not with false, so the test holds whatever history
    // the processor starts with.
    const bool couldUndo = processor->canUndo();
    type(layer.master().slider(), "-6");
    EXPECT_NEAR(parameter(masterId()), -6.0f, 1e-4f);
    EXPECT_EQ(processor->canUndo(), couldUndo);
    type(layer.master().slider(), "abc");
    EXPECT_NEAR(parameter(masterId()), -6.0f, 1e-4f);
}

TEST_F(Layer, TheEditButtonShowsThePanelsPlaceOverTheChalkboard)
{
    auto& edit = layer.editSound();
    EXPECT_EQ(edit.getComponentID(), "edit-sound");
    EXPECT_EQ(edit.getButtonText(), "Edit sound");
    EXPECT_FALSE(layer.panelPlace().isVisible());

    click(edit);
    EXPECT_TRUE(layer.panelVisible());
    EXPECT_TRUE(layer.panelPlace().isVisible());
    // The fake chalkboard is 38, 358, 1104, 224. Taking 5 px off each side gives 43, 363 and 1094
    // by 214.
    EXPECT_EQ(layer.panelPlace().getBounds(), R(43, 363, 1094, 214));
    ASSERT_EQ(editor.covered.size(), 2);
    EXPECT_EQ(editor.covered[1], R(43, 363, 1094, 214));
    EXPECT_EQ(edit.getButtonText(), "Show drawing");
    EXPECT_EQ(edit.getTooltip(),
              "The chalkboard is the drawing surface. Showing it does not change the sound.");

    // XY mode: an assignment or a destination, and the gesture input on.
    const auto set = [&](pomwick::sound::Id id, float value)
    {
        auto* p = processor->parameters().getParameter(pomwick::sound::row(id).id);
        p->setValueNotifyingHost(p->convertTo0to1(value));
    };
    set(pomwick::sound::Id::gestureXTarget, 3.0f);
    // With a target assigned but the gesture input still off, the label must not change. Both
    // conditions are needed for the XY wording, so they are set one at a time.
    layer.refreshEditLabel();
    EXPECT_EQ(edit.getButtonText(), "Show drawing") << "the gesture input is off";
    set(pomwick::sound::Id::gestureInput, 1.0f);
    layer.refreshEditLabel();
    EXPECT_EQ(edit.getButtonText(), "Show XY pad");
    EXPECT_TRUE(edit.getTooltip().startsWith("The chalkboard is the XY pad."));

    click(edit);
    EXPECT_EQ(edit.getButtonText(), "Edit sound");
    // Back to the strip's rectangle alone: the panel's area is no longer reported once the panel
    // is hidden.
    EXPECT_EQ(editor.covered.size(), 1);
}

TEST_F(Layer, ToolsAskTheEditorAndFollowTheSketch)
{
    click(layer.tool(2));
    click(layer.tool(7));
    click(layer.chooser());
    EXPECT_EQ(editor.toolsTriggered, (std::vector<std::pair<int, bool>>{{2, false}, {7, false}}));
    EXPECT_EQ(editor.sketchMenus, 1);

    // Sketch flags come from the processor's patch and erase mode from the editor, so both are
    // changed before a single refresh has to pick them up.
    auto patch = processor->patch();
    patch.sketch.doubleSpeed = true;
    patch.sketch.jitter = true;
    processor->publish(patch, 0, true);
    editor.erasing = true;
    layer.refresh();
    const bool expected[] = {false, true, true, false, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(layer.tool(i).getToggleState(), expected[i]) << layer.tool(i).getButtonText();
    EXPECT_TRUE(layer.tool(5).isEnabled()) << "Undo follows the history";
    EXPECT_FALSE(layer.tool(6).isEnabled());
}

TEST_F(Layer, TheEditorsDisclosureStaysHidden)
{
    juce::Component window;
    // The button is visible before the layer joins the window, so its being hidden at the end is
    // the layer's doing.
    juce::TextButton disclosure("Show controls");
    disclosure.setComponentID("controls-disclosure");
    window.addAndMakeVisible(disclosure);
    window.addAndMakeVisible(layer);
    window.setBounds(0, 0, 1000, 700);
    layer.setBounds(window.getLocalBounds());
    EXPECT_FALSE(disclosure.isVisible());
}

TEST_F(Layer, TheEffectsCardsFollowTheReducedMotionPreferenceFromTheStartAndWhenItChanges)
{
    auto& card = layer.soundPanel().effects->cards[2];
    EXPECT_FALSE(card.reducedMotion);
    // A highlight halfway through its easing makes the snap visible; starting from 0, the check
    // below would pass without one.
    card.highlight = 0.5f;
    editor.reduced = true;
    layer.refresh();
    EXPECT_TRUE(card.reducedMotion) << "the change reaches the cards";
    EXPECT_EQ(card.highlight, 0.0f) << "the highlight snaps instead of easing";
    editor.reduced = false;
    layer.refresh();
    EXPECT_FALSE(card.reducedMotion);

    editor.reduced = true;
    // No refresh is called on this second layer, so its constructor has to read the preference
    // itself.
    SoundEditorLayer opened{editor, *processor};
    EXPECT_TRUE(opened.soundPanel().effects->cards[2].reducedMotion) << "a layer made with it on";
}

TEST_F(Layer, TheKeyLabelsKeepClearOfTheWindowsResizeGrip)
{
    auto& keyboard = layer.performanceKeyboard();
    // A scale of 1 makes image pixels match component coordinates, so rectangles taken from the
    // keyboard can index the image directly.
    const auto image = keyboard.createComponentSnapshot(keyboard.getLocalBounds(), true, 1.0f);
    const auto inked = [&image](R area)
    {
        int count = 0;
        // A pixel darker than half brightness counts as ink.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt(x, y).getBrightness() < 0.5f ? 1 : 0;
        return count;
    };
    // The editor's grip covers its bottom-right corner, where the keyboard row ends.
    const int grip = pomwick::ui::StripLayout::resizeGrip;
    const auto under = R(keyboard.getWidth() - grip, keyboard.getHeight() - grip, grip, grip);
    // Moved by the keyboard's position, (0, 646), the area must land in the layer's own corner.
    // This proves the right pixels are examined before they are found empty.
    EXPECT_EQ(under + keyboard.getPosition(), R(1180 - grip, 718 - grip, grip, grip));
    EXPECT_EQ(inked(under), 0) << "no label ink under the grip";
    const auto c7 = keyboard.getRectangleForKey(96).toNearestInt();
    // The area is the bottom 19 px of key 96, cut off at the grip's left edge. It guards against
    // passing the check above by drawing no label at all.
    EXPECT_GT(inked(c7.withTop(keyboard.getHeight() - 19).withRight(under.getX())), 10)
        << "C7 shows beside it";
}

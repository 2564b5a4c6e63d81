/*
 * Drives the Sketch tab of the sound panel through its own controls and checks the parameters, the
 * model and the undo history that result. The tab has two views: the XY mapping, handled by the
 * gesture editor, and the texture view, which keeps further controls in a drop-down called More.
 * Tests that need the second view call showTexture first. Where a control's enabled state or
 * tooltip depends on a parameter, updateVisibility is called before it is read.
 */
#include "SoundPanelFixture.h"

#include "pomwick/controls/Field.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/WorkshopOptions.h"
#include "pomwick/controls/WorkshopSurface.h"
#include "pomwick/soundeditor/GestureEditor.h"
#include "pomwick/soundeditor/SketchPicture.h"
#include "pomwick/soundeditor/XyDestinations.h"

namespace
{
using pomwick::ui::GestureEditor;
using pomwick::ui::SoundPanel;

class SketchPage : public SoundPanelFixture
{
protected:
    SketchPage()
    {
        panel->select(SoundPanel::Tab::sketch);
        // The panel keeps ownership; this pointer is valid only as long as the panel lives.
        gesture = panel->gestureEditor.get();
    }

    void showTexture()
    {
        // The handler is called directly, without a mouse event. A failing ASSERT in this helper
        // leaves only the helper, so the calling test would still go on.
        find<juce::Button>("gesture-depths-page")->onClick();
        ASSERT_FALSE(panel->xyMapping);
    }

    // The panel's WorkshopOptions of the texture view ("More").
    pomwick::ui::WorkshopOptions* more() const
    {
        // The drop-down is found by its type among the direct children of the panel, and the first
        // match is taken.
        for (auto* child : panel->getChildren())
            if (auto* options = dynamic_cast<pomwick::ui::WorkshopOptions*>(child))
                return options;
        return nullptr;
    }

    juce::Component* inMore(const juce::String& name) const
    {
        auto* options = more();
        // The search runs in the drop-down's own component, not in the panel. Without a More the
        // result is null, which a dynamic_cast passes on, so callers assert after the cast.
        return options == nullptr ? nullptr : findByName(options->dropDown(), name);
    }

    GestureEditor* gesture = nullptr;
};

TEST_F(SketchPage, OpensOnTheXyMappingAndMovesBetweenItsViews)
{
    EXPECT_TRUE(panel->xyMapping);
    EXPECT_TRUE(gesture->isVisible());
    showTexture();
    EXPECT_FALSE(gesture->isVisible());
    // This button belongs to the texture view alone: once it has led back to the XY mapping, the
    // same lookup returns null.
    auto* back = visible("sketch-page");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(dynamic_cast<juce::Button*>(back)->getButtonText(), "XY mapping");
    EXPECT_EQ(dynamic_cast<juce::Button*>(back)->getTooltip(),
              "Switch between XY mapping and texture, timing and Sketch destinations.");
    dynamic_cast<juce::Button*>(back)->onClick();
    EXPECT_TRUE(panel->xyMapping);
    EXPECT_TRUE(gesture->isVisible());
    EXPECT_EQ(visible("sketch-page"), nullptr);
    // The choice survives a page change.
    showTexture();
    panel->select(SoundPanel::Tab::wave);
    panel->select(SoundPanel::Tab::sketch);
    EXPECT_FALSE(panel->xyMapping);
}

TEST_F(SketchPage, LeavingThePageClosesMore)
{
    showTexture();
    auto* options = more();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->isVisible());
    options->optionsButton().onClick();
    EXPECT_TRUE(options->isOpen());
    // The same options pointer is used before and after the page changes, so the panel has to keep
    // this component and not build a new one for each visit.
    panel->select(SoundPanel::Tab::mod);
    EXPECT_FALSE(options->isOpen());
    panel->select(SoundPanel::Tab::sketch);
    options->optionsButton().onClick();
    EXPECT_TRUE(options->isOpen());
    // The second way out stays on the Sketch tab and only changes the view, which must close the
    // drop-down as well.
    dynamic_cast<juce::Button*>(find("sketch-page"))->onClick(); // to the XY mapping
    EXPECT_FALSE(options->isOpen());
}

TEST_F(SketchPage, TheToneDepthsCarryTheirHelp)
{
    // The lookup happens while the XY mapping is showing, so it must also find controls that are
    // not on view.
    auto* wave = find<juce::Slider>("sketchBodyCutoff");
    auto* utility = find<juce::Slider>("sketchUtilityCutoff");
    ASSERT_NE(wave, nullptr);
    ASSERT_NE(utility, nullptr);
    EXPECT_EQ(wave->getTooltip(),
              "Higher strokes brighten the Wave filter; lower strokes darken it. Negative depth "
              "reverses this. Sketch amount scales it; filter must be enabled.");
    EXPECT_EQ(utility->getTooltip(),
              "Higher strokes brighten the Utility filter; lower strokes darken it. Sketch "
              "amount scales it; Utility and its filter must be enabled.");
    auto* input = dynamic_cast<juce::ComboBox*>(findIn(*gesture, "gestureInput"));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->getTooltip(),
              "Follow sketch uses the stored path. Play XY holds your chosen point on the same "
              "chalkboard without erasing the drawing.");
}

// Text typed into a slider's box is read as a number; text with no number is refused.
TEST_F(SketchPage, SliderTextBoxesRefuseTextWithoutANumber)
{
    struct Case
    {
        juce::Slider* slider;
        const char* parameter;
        const char* typed;
        float expected;
    };
    auto* tone = find<juce::Slider>("sketchBodyCutoff"); // the Wave tone depth Field in "More"
    ASSERT_NE(tone, nullptr);
    // In the gesture editor's accessors the flag selects the axis: false for X, true for Y.
    auto& xDepth = gesture->depthSlider(false);
    set("sketchBodyCutoff", 1.5f);
    set("gestureXDepth", 40.0f);
    // Rows for one slider share its state, so the refused texts come first and expect the starting
    // value, 1.5 or 40. "oct -2" contains a number but does not begin with it and is refused,
    // while a unit after the number is accepted.
    const Case cases[] = {
        {tone, "sketchBodyCutoff", "abc", 1.5f},    {tone, "sketchBodyCutoff", "", 1.5f},
        {tone, "sketchBodyCutoff", "oct -2", 1.5f}, {tone, "sketchBodyCutoff", "-2.5 oct", -2.5f},
        {&xDepth, "gestureXDepth", "%", 40.0f},     {&xDepth, "gestureXDepth", "-60", -60.0f},
    };
    for (const auto& c : cases)
    {
        juce::Label* box = nullptr;
        for (auto* child : c.slider->getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                box = label;
        ASSERT_NE(box, nullptr) << c.parameter;
        // The synchronous notification runs the slider's handling of new text before setText
        // returns, so the parameter can be checked on the next line.
        box->setText(c.typed, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ(value(c.parameter), c.expected) << c.typed;
    }
    // The two set calls at the start leave no undo step, otherwise the count would be higher.
    EXPECT_EQ(undoSteps(), 2); // only the two numbers changed anything
}

TEST_F(SketchPage, SixteenBeatsSetsThePaceToItsMaximum)
{
    showTexture();
    auto* pace = dynamic_cast<juce::ComboBox*>(inMore("Playback pace"));
    ASSERT_NE(pace, nullptr);
    EXPECT_EQ(pace->getSelectedId(), 2); // 4 beats
    pace->setSelectedId(4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(value("pace"), 16.0f);
    // The model holds the number of the chosen item, not the beats: item 4 stands for 16 beats.
    EXPECT_EQ(model.pace, 4);
    pace->setSelectedId(1, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(value("pace"), 2.0f);
    // A pace set elsewhere shows as the nearest item.
    set("pace", 11.0f); // normalised 9/14, times 3 is 1.93
    // The pace runs from 2 to 16, so 11 gives (11 - 2) / 14. The resulting 1.93 rounds to index 2,
    // and as item ids start at 1, that is item 3.
    EXPECT_EQ(pace->getSelectedId(), 3);
}

TEST_F(SketchPage, TheMovementSwitchesEnableTheirDepths)
{
    showTexture();
    // The depths are compact Fields around their bound sliders.
    auto* textureField = find("sketchObjectDepth")->findParentComponentOfClass<pomwick::ui::Field>();
    // The lookup finds the slider by its parameter's name; the Field around it is what gets
    // enabled or disabled.
    auto* pitchField = find("sketchPitchDepth")->findParentComponentOfClass<pomwick::ui::Field>();
    ASSERT_NE(textureField, nullptr);
    ASSERT_NE(pitchField, nullptr);
    EXPECT_TRUE(textureField->compact);
    EXPECT_TRUE(textureField->isVisible());
    EXPECT_TRUE(textureField->isEnabled()); // "sketchObject" starts on
    EXPECT_FALSE(pitchField->isEnabled());  // "sketchPitch" starts off
    // A depth whose switch is off is only disabled and keeps its place in the view.
    EXPECT_TRUE(pitchField->isVisible());

    auto* object = dynamic_cast<juce::Button*>(inMore("Object texture"));
    ASSERT_NE(object, nullptr);
    toggle(*object);
    EXPECT_FLOAT_EQ(value("sketchObject"), 0.0f);
    // The switch has already written its parameter; the model's flag and the Field are checked
    // only after this refresh.
    panel->updateVisibility();
    EXPECT_FALSE(model.objectMovement);
    EXPECT_FALSE(textureField->isEnabled());
    EXPECT_TRUE(textureField->isVisible());

    // Changed elsewhere (an undo here), the switch and the depth follow at the next refresh.
    processor->undo();
    panel->updateVisibility();
    EXPECT_TRUE(object->getToggleState());
    EXPECT_TRUE(textureField->isEnabled());
    set("sketchPitch", 1.0f);
    panel->updateVisibility();
    EXPECT_TRUE(pitchField->isEnabled());
    EXPECT_TRUE(dynamic_cast<juce::Button*>(inMore("Pitch"))->getToggleState());
}

TEST_F(SketchPage, TheSketchPathHasACordPerStroke)
{
    pomwick::Sketch sketch;
    // The flag marks a point that begins a stroke. Points 0 and 3 carry it, so the path must have
    // two starts.
    const std::array<pomwick::Sketch::Point, 5> points{{{0.0f, 0.5f, true},
                                                        {0.2f, 0.4f, false},
                                                        {0.4f, 0.2f, false},
                                                        {0.5f, 0.8f, true},
                                                        {1.0f, 1.0f, false}}};
    std::copy(points.begin(), points.end(), sketch.points.begin());
    // Copying the points is not enough: count says how many of them belong to the sketch, and with
    // a count of zero the path is empty.
    sketch.count = 5;
    const auto path = pomwick::ui::sketchPath(sketch, {10.0f, 20.0f, 100.0f, 50.0f});
    int starts = 0;
    for (juce::Path::Iterator it(path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            ++starts;
    EXPECT_EQ(starts, 2);
    // Coordinates from 0 to 1 are scaled into the rectangle with y growing downward: the smallest
    // y, 0.2, gives 20 + 0.2 * 50 = 30 and the largest, 1.0, gives 70, so the height is 40.
    EXPECT_EQ(path.getBounds(), juce::Rectangle<float>(10.0f, 30.0f, 100.0f, 40.0f));
    EXPECT_TRUE(pomwick::ui::sketchPath(pomwick::Sketch{}, {0, 0, 10, 10}).isEmpty());
}

TEST_F(SketchPage, AnEmptySketchShowsTheHint)
{
    showTexture();
    // The plot's middle band, painted with a sketch that stays in a corner and with none.
    const auto band = [this](std::uint16_t points)
    {
        auto patch = processor->patch();
        patch.sketch = pomwick::Sketch{};
        // Eight points reach only x 0.07 at y 0.05, outside the band that is compared. What
        // differs between the two pictures therefore comes from the hint and not from the drawing.
        for (std::uint16_t i = 0; i < points; ++i)
            patch.sketch.points[i] = {0.01f * i, 0.05f, i == 0};
        patch.sketch.count = points;
        processor->publish(patch, 0, false);
        juce::Image image(juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
        juce::Graphics g(image);
        // Calling paint directly draws the panel itself without its child components, so they
        // cannot add to the difference.
        panel->paint(g);
        const auto plot = pomwick::ui::WorkshopSurface::plot(panel->waveformBounds).toNearestInt();
        // The crop drops 30 px on either side and keeps a strip 16 px high around the centre.
        return image.getClippedImage(plot.withSizeKeepingCentre(plot.getWidth() - 60, 16)).createCopy();
    };
    const auto drawn = band(8);
    const auto empty = band(0);
    int differing = 0;
    for (int y = 0; y < empty.getHeight(); ++y)
        for (int x = 0; x < empty.getWidth(); ++x)
            differing += empty.getPixelAt(x, y) != drawn.getPixelAt(x, y);
    EXPECT_GT(differing, 200); // the hint's letters
}

// XY mapping.

TEST_F(SketchPage, APressAtTheTopLeftIsOneStepOfPositionAndInput)
{
    set("gestureInput", 0.0f);
    // The count further down relies on an empty history, so the preceding set must not have
    // recorded a step.
    ASSERT_FALSE(processor->canUndo());
    const auto plot = gesture->plot();
    // The empty list means a press and a release with no movement between them. The top of the
    // plot is Y 100, so Y grows upward.
    drag(*gesture, plot.getTopLeft(), {});
    EXPECT_FLOAT_EQ(value("gestureX"), 0.0f);
    EXPECT_FLOAT_EQ(value("gestureY"), 100.0f);
    EXPECT_FLOAT_EQ(value("gestureInput"), 1.0f);
    // undoSteps takes back the steps while counting them, so the values after it are those from
    // before the press. A single step restores the position and the input together.
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_FLOAT_EQ(value("gestureInput"), 0.0f);
    EXPECT_FLOAT_EQ(value("gestureX"), 50.0f);

    // Outside the plot nothing happens; past its edge a drag holds the value at the edge.
    drag(*gesture, plot.getTopLeft() - juce::Point<float>(3.0f, 3.0f), {});
    // The press 3 px outside the corner must not open an edit, and the history is still empty from
    // the count above.
    EXPECT_FALSE(processor->canUndo());
    drag(*gesture, plot.getCentre(), {{plot.getWidth(), plot.getHeight()}});
    EXPECT_FLOAT_EQ(value("gestureX"), 100.0f);
    EXPECT_FLOAT_EQ(value("gestureY"), 0.0f);
}

TEST_F(SketchPage, APadPressShowsThePositionInTheHeader)
{
    EXPECT_EQ(visible("readout-gestureX"), nullptr);
    drag(*gesture, gesture->plot().getCentre(), {});
    EXPECT_NE(visible("readout-gestureX"), nullptr);
}

TEST_F(SketchPage, EscapeDuringADragRestores)
{
    set("gestureX", 30.0f);
    set("gestureY", 60.0f);
    const auto plot = gesture->plot();
    // The last argument leaves out the release, so the drag is still open when Escape arrives.
    drag(*gesture, plot.getCentre(), {{20.0f, 10.0f}}, juce::ModifierKeys::leftButtonModifier, false);
    EXPECT_TRUE(gesture->dragging());
    // The press has already switched the input, so cancelling has three values to restore and not
    // just the position.
    EXPECT_FLOAT_EQ(value("gestureInput"), 1.0f);
    EXPECT_TRUE(gesture->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(gesture->dragging());
    EXPECT_FLOAT_EQ(value("gestureX"), 30.0f);
    EXPECT_FLOAT_EQ(value("gestureY"), 60.0f);
    EXPECT_FLOAT_EQ(value("gestureInput"), 0.0f);
    EXPECT_FALSE(gesture->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey))); // nothing to cancel
    // The mouse button is still to be released after the cancel. That late release must neither
    // commit anything nor add an undo step.
    gesture->mouseUp(event(*gesture, plot.getCentre(), plot.getCentre()));
    EXPECT_FALSE(processor->canUndo());
}

TEST_F(SketchPage, ArrowKeysStepThePointOneEditEach)
{
    set("gestureX", 99.95f);
    EXPECT_TRUE(
        gesture->keyPressed(juce::KeyPress(juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)));
    // With Shift an arrow steps by 0.1, so 99.95 would become 100.05 and is held at 100. Without
    // Shift the step is 1, as the Y value going from 50 to 51 shows.
    EXPECT_NEAR(value("gestureX"), 100.0f, 1e-4f);
    EXPECT_FLOAT_EQ(value("gestureInput"), 1.0f);
    // The key counts as handled even though the point is already at the edge and cannot move.
    EXPECT_TRUE(gesture->keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_FLOAT_EQ(value("gestureX"), 100.0f);
    EXPECT_TRUE(gesture->keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_FLOAT_EQ(value("gestureY"), 51.0f);
    EXPECT_TRUE(
        gesture->keyPressed(juce::KeyPress(juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_NEAR(value("gestureX"), 99.9f, 1e-4f);
    EXPECT_FALSE(gesture->keyPressed(juce::KeyPress('a')));
    EXPECT_EQ(undoSteps(), 3); // the second right arrow changed nothing
}

TEST_F(SketchPage, TheDestinationBoxesShowTheTablesNames)
{
    auto& x = gesture->targetBox(false);
    ASSERT_EQ(x.getNumItems(), 12);
    for (int i = 0; i < 12; ++i)
    {
        // Three entries are shown under their own wording; the others take the name from the table
        // at the same index.
        const auto expected =
            i == 2    ? juce::String("Object / Wave")
            : i == 9  ? juce::String("Space color")
            : i == 10 ? juce::String("Space mix")
                      : juce::String(std::string(pomwick::xyDestinations[static_cast<std::size_t>(i)].name));
        EXPECT_EQ(x.getItemText(i), expected);
        EXPECT_EQ(gesture->targetBox(true).getItemText(i), expected);
        // Ids are the index plus one, because a ComboBox reserves id 0 for no selection. The
        // parameter stores the index, so choosing id 4 below writes 3.
        EXPECT_EQ(x.getItemId(i), i + 1);
    }
    x.setSelectedId(4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(value("gestureXTarget"), 3.0f);
    panel->updateVisibility();
    EXPECT_EQ(gesture->depthSlider(false).getTooltip(),
              "+/-5 oct; filter on at 100%. Negative depth reverses the axis. Assignment depth and Sketch "
              "amount also scale movement.");
    // Only the X destination was changed, so the Y depth keeps the text for its own destination.
    EXPECT_EQ(
        gesture->depthSlider(true).getTooltip(),
        "Preset range at 100%. Negative depth reverses the axis. Assignment depth and Sketch amount also "
        "scale movement.");
}

TEST_F(SketchPage, TheToneDepthsNeedTheirAssignmentAndYDestination)
{
    struct Case
    {
        float assignment, yTarget;
        bool enabled;
    };
    // Two conditions must hold together: the assignment is 0 or 1, and the Y destination is 0.
    // Each of the last two rows breaks just one of them, and that is enough to disable both tone
    // sliders.
    for (const auto& c : {Case{0, 0, true}, Case{1, 0, true}, Case{2, 0, false}, Case{0, 3, false}})
    {
        set("gestureAssignment", c.assignment);
        set("gestureYTarget", c.yTarget);
        panel->updateVisibility();
        EXPECT_EQ(gesture->toneSlider(false).isEnabled(), c.enabled) << c.assignment << " " << c.yTarget;
        EXPECT_EQ(gesture->toneSlider(true).isEnabled(), c.enabled);
    }
}
} // namespace

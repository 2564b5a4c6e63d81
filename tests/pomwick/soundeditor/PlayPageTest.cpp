/*
 * Tests the Play page through the panel that owns it: note mode and glide on one view, the grid of
 * performance controls on the other. Edits go in through combo boxes, handle drags and sliders and
 * are read back as parameter values and undo steps. Changes made with set() come from outside the
 * page, which then has to show them. Handle visibility is refreshed by updateVisibility, so that
 * call sits between a change of mode and the check of the overlay.
 */
#include "SoundPanelFixture.h"

#include "pomwick/controls/ParameterReadout.h"
#include "pomwick/controls/WorkshopHandles.h"
#include "pomwick/controls/WorkshopOptions.h"
#include "pomwick/soundeditor/PerformanceEditor.h"

namespace
{
using pomwick::ui::PerformanceEditor;
using pomwick::ui::SoundPanel;

class PlayPage : public SoundPanelFixture
{
protected:
    PlayPage()
    {
        panel->select(SoundPanel::Tab::play);
        // The panel keeps ownership; this pointer is valid as long as the panel is.
        editor = panel->performanceEditor.get();
    }

    // Null when no component has that name or when it is not a combo box.
    juce::ComboBox* box(const char* name) const
    {
        return dynamic_cast<juce::ComboBox*>(findByName(*editor, name));
    }

    PerformanceEditor* editor = nullptr;
};

TEST_F(PlayPage, PolyHidesTheGlideHandleAndAMonoModeShowsItAtTheRampsEnd)
{
    auto& handles = editor->handleOverlay();
    EXPECT_FALSE(handles.isVisible());
    auto* mode = box("Note mode");
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->isVisible());
    // Combo box ids start at 1, since JUCE reserves 0 for no selection, so id 3 stands for
    // parameter value 2.
    mode->setSelectedId(3, juce::sendNotificationSync); // Mono legato
    EXPECT_FLOAT_EQ(value("noteMode"), 2.0f);
    panel->updateVisibility();
    EXPECT_TRUE(handles.isVisible());
    set("glideTime", 200.0f);
    const auto list = handles.handleProvider();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].parameterId, "glideTime");
    // The plot is 750 ms wide. A glide of 200 ms has its handle at 300 ms, 100 ms further along
    // than the glide alone, which gives x = 0.4.
    EXPECT_FLOAT_EQ(list[0].position.x, 300.0f / 750.0f);
    EXPECT_FLOAT_EQ(list[0].position.y, 0.2f);

    // Set back to Poly from elsewhere (an undo, a preset), the next refresh hides it again.
    set("noteMode", 0.0f);
    panel->updateVisibility();
    EXPECT_FALSE(handles.isVisible());
}

TEST_F(PlayPage, GlideDraggedBelowZeroHoldsZero)
{
    set("noteMode", 1.0f);
    set("glideTime", 150.0f);
    panel->updateVisibility();
    auto& handles = editor->handleOverlay();
    const auto plot = handles.plotBounds();
    const auto at = PerformanceEditor::glideHandle(150.0f);
    const juce::Point<float> from{plot.getX() + at.x * plot.getWidth(),
                                  plot.getY() + at.y * plot.getHeight()};
    drag(handles, from, {{plot.getWidth() * 0.1f, 0.0f}}); // +75 ms
    EXPECT_NEAR(value("glideTime"), 225.0f, 1.0f);
    // The handle moved with the value, so the second drag has to look up its new position before
    // it can grab it.
    const auto again = PerformanceEditor::glideHandle(value("glideTime"));
    // Half the plot is 375 ms, more than the 225 ms there are to lose, so the glide ends at 0. The
    // vertical movement must have no effect.
    drag(handles, {plot.getX() + again.x * plot.getWidth(), plot.getY() + again.y * plot.getHeight()},
         {{-plot.getWidth() * 0.2f, 40.0f}, {-plot.getWidth() * 0.5f, -30.0f}});
    EXPECT_FLOAT_EQ(value("glideTime"), 0.0f);
    // One step per drag, although the second drag consists of two moves.
    EXPECT_EQ(undoSteps(), 2);
    // Half a plot adds 375 ms: 900 + 375 = 1275. glideAfter itself limits only the lower end, as
    // the next line shows: 100 - 375 gives 0.
    EXPECT_FLOAT_EQ(PerformanceEditor::glideAfter(900.0f, 0.5f), 1275.0f); // the parameter holds it to 1000
    EXPECT_FLOAT_EQ(PerformanceEditor::glideAfter(100.0f, -0.5f), 0.0f);
}

TEST_F(PlayPage, TheControlsGridHidesItsValueBoxes)
{
    find<juce::Button>("performance-controls-page")->onClick();
    EXPECT_FALSE(editor->page);
    // The sliders that stay in the grid; 0 and 4 are checked separately below, as their readouts
    // belong to the drop-down.
    for (const std::size_t i : {1u, 2u, 3u, 5u})
    {
        auto& slider = editor->slider(i);
        EXPECT_TRUE(slider.isVisible()) << i;
        EXPECT_EQ(slider.getTextBoxPosition(), juce::Slider::NoTextBox) << i;
        auto& readout = editor->readout(i);
        EXPECT_TRUE(readout.isVisible());
        EXPECT_EQ(readout.getBottom(), slider.getY()); // the readout sits right above its slider
        EXPECT_EQ(readout.title(), slider.getName());
    }
    EXPECT_EQ(editor->slider(3).getName(), "Mod wheel vibrato depth");
    EXPECT_FALSE(editor->slider(0).isVisible());
    EXPECT_FALSE(editor->slider(4).isVisible());
    // Key tracking, vibrato rate and vibrato restart live inside "More".
    EXPECT_EQ(editor->readout(0).getParentComponent(), &editor->more().dropDown());
    EXPECT_EQ(editor->readout(4).getParentComponent(), &editor->more().dropDown());
    EXPECT_FALSE(editor->more().isOpen());
    EXPECT_TRUE(box("Pressure input")->isVisible());
    EXPECT_FALSE(box("Note mode")->isVisible());

    // Switching tabs closes an open "More".
    editor->more().optionsButton().onClick();
    EXPECT_TRUE(editor->more().isOpen());
    find<juce::Button>("performance-page")->onClick();
    EXPECT_FALSE(editor->more().isOpen());
    EXPECT_FALSE(editor->more().isVisible());
}

TEST_F(PlayPage, TheTooltipsKeepTheirWording)
{
    // Listed in slider order, so the position in the array picks the slider. Adjacent literals are
    // joined as they stand, which makes the trailing spaces part of the expected text.
    const char* expected[] = {
        "Cutoff tracking from MIDI60.100% follows one octave per played octave.",
        "Adjust touch dynamics:0 disables velocity-to-filter; soft notes close by up to this many octaves, "
        "full velocity keeps base cutoff.",
        "Pressure opens the Wave filter by up to this many octaves; choose channel or per-key pressure. "
        "Filter must be enabled.",
        "CC1 controls vibrato depth up to this many cents. Zero preserves the original pitch.",
        "Vibrato speed while the mod wheel is raised; phase is continuous during live rate changes.",
        "CC11 fades Wave, Object and Utility on its MIDI channel.100% follows CC11;0 bypasses expression. "
        "Full CC11 is unity.",
    };
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(editor->slider(i).getTooltip(), expected[i]) << i;
    EXPECT_EQ(box("Note mode")->getTooltip(),
              "Poly plays chords. Mono retriggers on the latest key. Legato keeps articulation through "
              "overlapping keys. Changing mode releases existing notes.");
}

TEST_F(PlayPage, AGridSliderEditsItsParameterInOneStep)
{
    find<juce::Button>("performance-controls-page")->onClick();
    auto& slider = editor->slider(3); // wheel vibrato depth
    // Notifying synchronously writes the parameter before setValue returns, so it can be checked
    // on the next line without running the message loop.
    slider.setValue(40.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(value("wheelVibrato"), 40.0f);
    EXPECT_EQ(undoSteps(), 1);
    // A value set elsewhere shows in the slider.
    set("expressionDepth", 70.0f);
    // The grid is expected to follow without the test calling updateVisibility first.
    EXPECT_DOUBLE_EQ(editor->slider(5).getValue(), 70.0);
}
} // namespace

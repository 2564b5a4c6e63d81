/*
 * Drives the Object page of the sound panel the way a hand would, through boundary handles, typed
 * values, arrow keys, view buttons and the More menu, then reads back the parameters, the model,
 * the undo count and what is showing. Parameters put in place with set do not by themselves
 * refresh the page, so a test calls updateVisibility before it checks enabled states, visibility
 * or pixels that depend on them. The undo counts take in only edits made through the controls,
 * which is how the tests prove that a whole gesture is one step. A second fixture renders the
 * panel to an image and compares single pixels to check the loop band and the fade shading.
 */
#include "SoundPanelFixture.h"

#include "pomwick/controls/Field.h"

namespace
{
using pomwick::ui::BoundaryHandle;
using pomwick::ui::SoundPanel;

class ObjectPage : public SoundPanelFixture
{
protected:
    ObjectPage() { panel->select(SoundPanel::Tab::object); }

    // ASSERT_NE works only in functions returning void, so a missing handle is reported with
    // EXPECT_NE and its ID.
    BoundaryHandle& handle(const char* id)
    {
        auto* h = find<BoundaryHandle>(id);
        EXPECT_NE(h, nullptr) << id;
        return *h;
    }

    static juce::Point<float> centre(juce::Component& c) { return c.getLocalBounds().getCentre().toFloat(); }

    // The plot's width in pixels: the distance a handle travels for 100 percent.
    float plotWidth() const { return static_cast<float>(panel->waveformBounds.getWidth() - 30 - 14); }

    // Calls the component directly, so no window or keyboard focus is needed. The result tells
    // whether the component consumed the key.
    bool key(juce::Component& c, int code, juce::ModifierKeys mods = {})
    {
        return c.keyPressed(juce::KeyPress(code, mods, 0));
    }

    // Unlike find, which also returns hidden components, this is true only for a component that is
    // showing.
    bool shown(const juce::String& id) { return visible(id) != nullptr; }
};

TEST_F(ObjectPage, APressWithoutMotionChangesNothing)
{
    set("sampleRegion", 0);
    set("sampleStart", 2.0f);
    panel->updateVisibility();
    for (const float y : {3.0f, 60.0f})
    {
        auto& start = handle("sample-start-handle");
        // Pressed anywhere on the handle, even off its centre line, and moved only up and down.
        drag(start, {4.0f, y}, {{0.0f, 25.0f}, {0.0f, -10.0f}});
        EXPECT_FLOAT_EQ(value("sampleStart"), 2.0f);
        EXPECT_FLOAT_EQ(value("sampleRegion"), 0.0f);
    }
    // A press that never moves sideways must leave no undo step, and the set calls above leave
    // none either.
    EXPECT_FALSE(processor->canUndo());
}

TEST_F(ObjectPage, AHandleFollowsThePointerAcrossThePlot)
{
    set("sampleStart", 10.0f);
    auto& start = handle("sample-start-handle");
    const int before = start.getX();
    drag(start, centre(start), {{plotWidth() * 0.25f, 0.0f}});
    EXPECT_NEAR(value("sampleStart"), 35.0f, 0.06f);
    EXPECT_FLOAT_EQ(value("sampleRegion"), 1.0f);
    // The model holds the region start in percent, like the parameter: 10 plus a quarter of the
    // plot is 35.
    EXPECT_NEAR(model.regionStart, 35.0, 0.06);
    EXPECT_NEAR(start.getX() - before, plotWidth() * 0.25f, 1.0f);
    // The moved boundary and the region switch belong to one gesture, so a single undo takes back
    // both.
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(ObjectPage, StartStopsBeforeEndAndEndAfterStart)
{
    set("sampleEnd", 40.0f);
    auto& start = handle("sample-start-handle");
    drag(start, centre(start), {{plotWidth(), 0.0f}});
    // Start keeps a gap of 0.1 percent below End, so a drag aimed far past 40 stops at 39.9.
    EXPECT_NEAR(value("sampleStart"), 39.9f, 1e-3f);
    EXPECT_FLOAT_EQ(value("sampleRegion"), 1.0f);
    auto& end = handle("sample-end-handle");
    drag(end, centre(end), {{-plotWidth(), 0.0f}});
    // End is already 0.1 above Start, so dragging it left by the whole plot leaves it where it
    // was.
    EXPECT_NEAR(value("sampleEnd"), 40.0f, 1e-3f); // 39.9 + 0.1
    // Past the ends of the plot the values stop at 0 and 100.
    drag(start, centre(start), {{-2.0f * plotWidth(), 0.0f}});
    drag(end, centre(end), {{2.0f * plotWidth(), 0.0f}});
    EXPECT_FLOAT_EQ(value("sampleStart"), 0.0f);
    EXPECT_FLOAT_EQ(value("sampleEnd"), 100.0f);
}

TEST_F(ObjectPage, TypedBoundariesAreClampedAndSwitchTheRegionOn)
{
    set("sampleEnd", 40.0f);
    set("sampleRegion", 0);
    auto* start = find<juce::Slider>("sampleStart");
    ASSERT_NE(start, nullptr);
    start->setValue(75.0, juce::sendNotificationSync);
    EXPECT_NEAR(value("sampleStart"), 39.9f, 1e-3f);
    EXPECT_FLOAT_EQ(value("sampleRegion"), 1.0f);
    // The clamped value is written back to the slider, so the field shows 39.9 and not the 75 that
    // was typed.
    EXPECT_NEAR(start->getValue(), 39.9, 1e-3);
    EXPECT_NEAR(model.regionStart, 39.9, 1e-3);
    // The handle follows the typed value.
    EXPECT_NEAR(find("sample-start-handle")->getBounds().getCentreX(),
                panel->waveformBounds.getX() + 30 + 0.399f * plotWidth(), 1.0f);
    find<juce::Slider>("sampleFadeOut")->setValue(400.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(value("sampleFadeOut"), 400.0f);
    // The typed start together with the region switch it caused is one step, and the fade is the
    // other.
    EXPECT_EQ(undoSteps(), 2);
}

TEST_F(ObjectPage, LoopFieldsFollowTheLoopSwitch)
{
    // The readout sits inside its Field, and the enabled state is checked on that parent.
    auto* loopIn = find("readout-objectLoopStart")->getParentComponent();
    EXPECT_FALSE(loopIn->isEnabled());
    auto* loop = find<juce::Button>("objectLoop");
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->isVisible());
    toggle(*loop);
    EXPECT_FLOAT_EQ(value("objectLoop"), 1.0f);
    panel->updateVisibility(); // the next tick of the refresh
    EXPECT_TRUE(loopIn->isEnabled());
    EXPECT_TRUE(shown("object-loop-end-handle"));
}

TEST_F(ObjectPage, LoopHandlesShowWithTheLoopAndStayInsideTheRegion)
{
    EXPECT_FALSE(shown("object-loop-start-handle"));
    set("objectLoop", 1);
    set("sampleRegion", 1);
    set("sampleStart", 20);
    set("sampleEnd", 70);
    set("objectLoopStart", 30);
    set("objectLoopEnd", 60);
    panel->updateVisibility();
    ASSERT_TRUE(shown("object-loop-start-handle"));
    auto& in = handle("object-loop-start-handle");
    drag(in, centre(in), {{-plotWidth(), 0.0f}});
    // 30 less the full 100 percent is held at the region's start, 20.
    EXPECT_NEAR(value("objectLoopStart"), 20.0f, 1e-3f);
    drag(in, centre(in), {{plotWidth(), 0.0f}});
    // Loop start may meet loop end exactly at 60. The 0.1 gap kept between Start and End does not
    // apply here.
    EXPECT_NEAR(value("objectLoopStart"), 60.0f, 1e-3f);
    auto& out = handle("object-loop-end-handle");
    drag(out, centre(out), {{plotWidth(), 0.0f}});
    // The region's end at 70 is the limit here, not the end of the plot.
    EXPECT_NEAR(value("objectLoopEnd"), 70.0f, 1e-3f);
    // Elsewhere the loop handles are hidden and carry the fades' names.
    find<juce::Button>("object-view-1")->onClick();
    // The same two handles serve both pairs and change their component ID with the view, so find
    // succeeds under the fade ID even while the handle is hidden.
    EXPECT_NE(find("sample-fade-in-handle"), nullptr);
    EXPECT_FALSE(shown("sample-fade-in-handle"));
    EXPECT_EQ(find("sample-fade-out-handle")->getName(), "Fade out");
}

TEST_F(ObjectPage, EachArrowPressIsOneStepOfATenthOrWithShiftOnePercent)
{
    set("sampleStart", 10);
    set("sampleEnd", 50);
    auto& start = handle("sample-start-handle");
    // The value goes 10, 10.1, 11.1 and back to 10.1, and each press is an undo step of its own.
    EXPECT_TRUE(key(start, juce::KeyPress::rightKey));
    EXPECT_NEAR(value("sampleStart"), 10.1f, 1e-4f);
    EXPECT_TRUE(key(start, juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR(value("sampleStart"), 11.1f, 1e-4f);
    EXPECT_TRUE(key(start, juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR(value("sampleStart"), 10.1f, 1e-4f);
    // A key press ends its own edit, so no boundary stays marked as active afterwards.
    EXPECT_EQ(panel->activeBoundary, -1);
    // Returning false lets JUCE offer an unused key to the parent components, and it adds no undo
    // step.
    EXPECT_FALSE(key(start, 'q'));
    EXPECT_EQ(undoSteps(), 3);
}

TEST_F(ObjectPage, TheMoreMenuTogglesRegionAndFlexAndLocksPlaybackWhileLooping)
{
    // Builds the menu afresh on each call, so it reflects the current parameters without a
    // refresh, and maps item ID to enabled and ticked. Items with ID 0, such as separators, cannot
    // be chosen and are skipped. The menu is kept in a local because the iterator reads from it
    // while it runs.
    const auto enabledItems = [this]
    {
        std::map<int, std::pair<bool, bool>> items;
        const auto menu = panel->objectOptionsMenu();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().itemID != 0)
                items[it.getItem().itemID] = {it.getItem().isEnabled, it.getItem().isTicked};
        return items;
    };
    auto items = enabledItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(items[3].first);
    EXPECT_TRUE(items[4].first);
    EXPECT_FALSE(items[1].second);
    set("objectLoop", 1);
    items = enabledItems();
    // Items 3 and 4 choose the playback mode, which is locked while the loop is on. The region
    // switch, item 1, stays available.
    EXPECT_FALSE(items[3].first);
    EXPECT_FALSE(items[4].first);
    EXPECT_TRUE(items[1].first);

    panel->objectOption(1);
    EXPECT_FLOAT_EQ(value("sampleRegion"), 1.0f);
    EXPECT_TRUE(enabledItems()[1].second);
    panel->objectOption(4);
    EXPECT_FLOAT_EQ(value("samplePlayback"), 1.0f);
    panel->objectOption(0); // dismissed
    // One step for the region and one for the playback mode. Dismissing the menu adds none.
    EXPECT_EQ(undoSteps(), 2);
}

TEST_F(ObjectPage, PlayRegionOnceAsksForAnAudition)
{
    auto* play = find<juce::Button>("play-region");
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->isVisible());
    EXPECT_EQ(play->getWidth(), 82);
    const auto before = processor->pendingCueRequest();
    play->onClick();
    // Only the request is checked: a click must change the pending cue value, whatever it was
    // before. No audio is rendered here.
    EXPECT_NE(processor->pendingCueRequest(), before);
    EXPECT_EQ(play->getTooltip(), "Play the selected Object region once, without Wave or sketch");
}

TEST_F(ObjectPage, TheEnvelopeLocksUnderCompleteActionWithoutLoop)
{
    find<juce::Button>("object-view-2")->onClick();
    set("objectLoop", 0);
    set("samplePlayback", 1);
    panel->updateVisibility();
    auto* graph = find("objectEnvelope");
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->isVisible());
    auto* attack = find("readout-objectAttack")->getParentComponent();
    // With the loop off and samplePlayback at 1 the graph stays visible but the attack field is
    // disabled. Turning the loop on is enough to free it, with samplePlayback unchanged.
    EXPECT_FALSE(attack->isEnabled());
    set("objectLoop", 1);
    panel->updateVisibility();
    EXPECT_TRUE(attack->isEnabled());
}

TEST_F(ObjectPage, TuningReplacesEveryViewAndShowsTheRootKey)
{
    auto* tuning = find<juce::Button>("sample-tuning");
    tuning->onClick();
    EXPECT_TRUE(panel->tuningView);
    EXPECT_TRUE(tuning->getToggleState());
    EXPECT_FALSE(find<juce::Button>("object-view-0")->getToggleState());
    EXPECT_FALSE(shown("sample-start-handle"));
    EXPECT_FALSE(shown("play-region"));
    auto* root = find<juce::ComboBox>("sampleRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->isVisible());
    // Item IDs run one above the MIDI note: 44 is note 43, three octaves and seven semitones above
    // note 0, which is G2 when middle C is C4.
    EXPECT_EQ(root->getSelectedId(), 44);
    EXPECT_EQ(root->getText(), "G2");
    EXPECT_TRUE(shown("readout-sampleGain"));
    find<juce::Button>("object-view-1")->onClick();
    // Choosing any numbered view has to leave tuning, since tuning hides the controls of the
    // others.
    EXPECT_FALSE(panel->tuningView);
    EXPECT_TRUE(shown("sample-seam-graph"));
    EXPECT_FALSE(shown("objectLoopSoft"));
    // "Soft curve" belongs to the loop crossfade only.
    auto* mode = find<juce::ComboBox>("sample-seam-mode");
    ASSERT_NE(mode, nullptr);
    // The synchronous notification runs the change handler before the next line, so visibility can
    // be checked at once.
    mode->setSelectedId(3, juce::sendNotificationSync);
    EXPECT_TRUE(shown("objectLoopSoft"));
    mode->setSelectedId(2, juce::sendNotificationSync);
    EXPECT_FALSE(shown("objectLoopSoft"));
}

} // namespace

namespace
{
class SampleViewPaint : public SoundPanelFixture
{
protected:
    // Starts from a full region with no loop, which puts the Start and End handles at the plot's
    // edges, away from the fractions sampled below.
    SampleViewPaint()
    {
        panel->select(SoundPanel::Tab::object);
        set("sampleRegion", 1);
        set("sampleStart", 0);
        set("sampleEnd", 100);
        set("objectLoop", 0);
    }

    // The colour at a fraction across the plot, 8 px below its top (clear of the waveform).
    juce::Colour at(float fraction)
    {
        // Brings the page up to date with parameters just set, so that the snapshot shows them.
        panel->updateVisibility();
        const auto image = panel->createComponentSnapshot(panel->getLocalBounds());
        const auto& b = panel->waveformBounds;
        const float plotWidth = static_cast<float>(b.getWidth() - 44);
        // The plot begins 30 px in from the left and 39 px down from the top of the waveform
        // bounds, and the snapshot uses the panel's own coordinates.
        return image.getPixelAt(b.getX() + 30 + juce::roundToInt(fraction * plotWidth), b.getY() + 39 + 8);
    }
};

TEST_F(SampleViewPaint, TheLoopBandShowsOnlyWhileLooping)
{
    set("objectLoopStart", 30);
    set("objectLoopEnd", 60);
    const auto plain = at(0.45f);
    set("objectLoop", 1);
    const auto banded = at(0.45f);
    EXPECT_NE(banded, plain);
    EXPECT_EQ(at(0.8f), plain); // outside the band
    // The band never leaves the region.
    set("sampleEnd", 40);
    // With End at 40 the band from 30 to 60 is cut to 30 to 40, so 0.35 is still tinted while 0.5
    // has its plain colour again.
    EXPECT_NE(at(0.35f), plain);
    EXPECT_EQ(at(0.5f), plain);
}

TEST_F(SampleViewPaint, FadeRampsShadeTheRegionOnlyWithAFadeAndTheRegionOn)
{
    // Past the Start handle, early in the fade-in.
    const auto plain = at(0.1f);
    set("sampleFadeIn", 1000);
    EXPECT_NE(at(0.1f), plain);
    set("sampleRegion", 0);
    // The fade is still 1000 here, so it is the region switch alone that removes the shading.
    EXPECT_EQ(at(0.1f), plain);
}
} // namespace

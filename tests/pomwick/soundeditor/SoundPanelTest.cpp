/*
 * Drives a sound panel through its tabs, keys, buttons and drags and checks the frame, the wave
 * page and whether the pointer can reach the readouts. Tests change parameters through the
 * fixture's set, a button's onClick or a simulated drag, and where controls must follow they call
 * updateVisibility or select. Results are read back from components, parameter values, the Model
 * or counters in the panel. Components are found by ID, so the ID strings are part of what the
 * tests rely on.
 */
#include "SoundPanelFixture.h"

#include "pomwick/controls/EditorParameterFocus.h"
#include "pomwick/controls/Field.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/ParameterReadout.h"

#include <algorithm>
#include <map>

namespace
{
using pomwick::ui::SoundPanel;
using Tab = SoundPanel::Tab;

class SoundPanelFrame : public SoundPanelFixture
{
protected:
    // Gives the caption at a place counted from the left on screen. The tab IDs are numbered in
    // page order, which differs from screen order, so the tabs are sorted by x: sound-tab-3 is
    // Utility but comes back for index 2.
    juce::String pageCaptionAt(int index)
    {
        std::vector<juce::TextButton*> tabs;
        for (int i = 0; i < SoundPanel::pageCount; ++i)
            tabs.push_back(find<juce::TextButton>("sound-tab-" + juce::String(i)));
        std::sort(tabs.begin(), tabs.end(), [](auto* a, auto* b) { return a->getX() < b->getX(); });
        return tabs[static_cast<std::size_t>(index)]->getButtonText();
    }

    // Hands a key to the panel directly, so keyboard focus plays no part. The result says whether
    // the panel used the key or leaves it to others.
    bool press(int keyCode, juce::ModifierKeys mods = {})
    {
        return panel->keyPressed(juce::KeyPress(keyCode, mods, 0));
    }
};

TEST_F(SoundPanelFrame, TheHeaderShowsUtilityBeforeSketch)
{
    const juce::StringArray expected{"Wave", "Object", "Utility", "Sketch", "Mod", "Play", "Effects"};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(pageCaptionAt(i), expected[i]);
    EXPECT_EQ(find<juce::Button>("sound-tab-3")->getButtonText(), "Utility");
    EXPECT_EQ(find<juce::Button>("sound-placement")->getButtonText(), "Pop");
    EXPECT_TRUE(find<juce::Button>("sound-tab-0")->getToggleState());
    panel->detached = true;
    panel->updateVisibility();
    EXPECT_EQ(find<juce::Button>("sound-placement")->getButtonText(), "Dock");
}

TEST_F(SoundPanelFrame, ArrowKeysStepThroughThePagesInPageOrder)
{
    // Right from Object goes to Sketch, its neighbour in page order, and not to Utility, which
    // stands next to it on screen.
    panel->select(Tab::object);
    EXPECT_TRUE(press(juce::KeyPress::rightKey));
    EXPECT_EQ(panel->page, Tab::sketch);
    panel->select(Tab::wave);
    // The steps wrap at both ends: left from Wave, the first page, gives Effects, the last, and
    // right leads back.
    EXPECT_TRUE(press(juce::KeyPress::leftKey));
    EXPECT_EQ(panel->page, Tab::effects);
    EXPECT_TRUE(press(juce::KeyPress::rightKey));
    EXPECT_EQ(panel->page, Tab::wave);
    EXPECT_TRUE(find<juce::Button>("sound-tab-0")->getToggleState());
    EXPECT_FALSE(find<juce::Button>("sound-tab-6")->getToggleState());
    // With a modifier the keys are left to others.
    EXPECT_FALSE(press(juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(panel->page, Tab::wave);
    EXPECT_FALSE(press('a'));
}

TEST_F(SoundPanelFrame, EscapeCancelsABoundaryDragFirstThenCloses)
{
    int closes = 0;
    panel->onClose = [&] { ++closes; };
    panel->select(Tab::object);
    auto* start = find<pomwick::ui::BoundaryHandle>("sample-start-handle");
    ASSERT_NE(start, nullptr);
    const auto centre = start->getLocalBounds().getCentre().toFloat();
    drag(*start, centre, {{80.0f, 0.0f}}, juce::ModifierKeys::leftButtonModifier, false);
    EXPECT_GT(value("sampleStart"), 5.0f);
    EXPECT_TRUE(press(juce::KeyPress::escapeKey));
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(panel->activeBoundary, -1);
    // Cancelling puts back sampleRegion as well as the start, so a drag given up leaves both at 0
    // and, as checked at the end, nothing to undo.
    EXPECT_FLOAT_EQ(value("sampleStart"), 0.0f);
    EXPECT_FLOAT_EQ(value("sampleRegion"), 0.0f);
    EXPECT_TRUE(press(juce::KeyPress::escapeKey));
    EXPECT_EQ(closes, 1);
    // Escape on a handle with no drag is not the handle's: it travels on to the panel.
    EXPECT_FALSE(start->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(processor->canUndo());
}

TEST_F(SoundPanelFrame, ThePreferredHeightIsReportedOncePerChange)
{
    EXPECT_EQ(panel->preferredHeight, 260);
    int reports = 0;
    panel->onLayoutChanged = [&] { ++reports; };
    // Wave and Object both want 260 px, so moving between them reports nothing. Effects wants 232
    // and Play 260 again, which makes one report each; choosing Effects twice adds none.
    panel->select(Tab::object);
    panel->updateVisibility();
    EXPECT_EQ(reports, 0);
    panel->select(Tab::effects);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(panel->preferredHeight, 232);
    EXPECT_TRUE(panel->effectsShown);
    panel->select(Tab::effects);
    EXPECT_EQ(reports, 1);
    panel->select(Tab::play);
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(panel->preferredHeight, 260);
}

TEST_F(SoundPanelFrame, ThePlacementAndCloseButtonsRunTheLayersCallbacks)
{
    find<juce::Button>("sound-placement")->onClick(); // nothing set: nothing run
    int placements = 0, closes = 0, headers = 0;
    panel->onPlacement = [&] { ++placements; };
    panel->onClose = [&] { ++closes; };
    panel->onHeaderChanged = [&] { ++headers; };
    find<juce::Button>("sound-placement")->onClick();
    find<juce::Button>("sound-close")->onClick();
    panel->setSize(700, 260);
    EXPECT_EQ(placements, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_GE(headers, 1);
    // In a 700 px panel the button spans 676 to 696, which leaves 4 px at the right edge, so its
    // place has followed the new width.
    EXPECT_EQ(find<juce::Component>("sound-close")->getBounds(), juce::Rectangle<int>(676, 4, 20, 24));
}

class WavePage : public SoundPanelFixture
{
protected:
    bool shown(const juce::String& id) { return visible(id) != nullptr; }
};

TEST_F(WavePage, TheSourceChoosesWhichEdgeAndWidthFieldsShow)
{
    struct Case
    {
        int item;
        bool pulse, edge, tuned;
    };
    // Of these items 14 has the pulse fields, 11 and 12 have the edge field, and 15 and 17 have no
    // tuning. Choosing them one after another also checks that fields shown for one source are
    // hidden for the next, as from 14 to 11.
    for (const auto& c : std::initializer_list<Case>{{14, true, false, true},
                                                     {11, false, true, true},
                                                     {12, false, true, true},
                                                     {3, false, false, true},
                                                     {13, false, false, true},
                                                     {15, false, false, false},
                                                     {17, false, false, false},
                                                     {1, false, false, true}})
    {
        chooseSource(c.item);
        EXPECT_EQ(model.waveSource, c.item);
        EXPECT_EQ(shown("body-pulse-width"), c.pulse) << c.item;
        EXPECT_EQ(shown("body-pulse-edge"), c.pulse) << c.item;
        EXPECT_EQ(shown("body-edge"), c.edge) << c.item;
        auto* octave = find("readout-bodyOctave");
        ASSERT_NE(octave, nullptr);
        // isShowing needs visible parents all the way up to a window, so it is required only when
        // the panel itself is showing.
        EXPECT_TRUE(octave->isShowing() || !panel->isShowing());
        // Untuned sources keep octave and fine in place but disabled. The state is read from the
        // readout's parent, the Field that holds it.
        EXPECT_EQ(octave->getParentComponent()->isEnabled(), c.tuned) << c.item;
        EXPECT_EQ(find("readout-bodyFine")->getParentComponent()->isEnabled(), c.tuned) << c.item;
    }
    // Compact Fields show only their readout, in the top row.
    auto* octaveField = find("readout-bodyOctave")->getParentComponent();
    EXPECT_TRUE(octaveField->isVisible());
    EXPECT_LE(octaveField->getBottom(), 38 + 26);
    EXPECT_FALSE(find("bodyOctave")->isVisible()); // its slider
}

TEST_F(WavePage, ViewsShowTheirOwnControls)
{
    EXPECT_TRUE(shown("body-waveform-view"));
    EXPECT_FALSE(shown("bodyEnvelope"));
    find<juce::Button>("body-envelope-view")->onClick();
    EXPECT_EQ(panel->waveView, 1);
    EXPECT_TRUE(shown("bodyEnvelope"));
    EXPECT_FALSE(shown("readout-bodyOctave"));
    find<juce::Button>("body-filter-view")->onClick();
    EXPECT_TRUE(shown("bodyFilter"));
    EXPECT_TRUE(shown("readout-bodyKeyTracking"));
    // The filter's own readout takes the header's active-parameter cell.
    const auto header = panel->headerLayout();
    auto* cutoff = visible("readout-bodyCutoff");
    ASSERT_NE(cutoff, nullptr);
    // The cutoff's field is laid into the header's focus cell, so the general EditorParameterFocus
    // must be hidden there or the two would overlap. The count below is therefore 0 in this view
    // and 1 again on the Object page.
    EXPECT_EQ(cutoff->getParentComponent()->getBounds(), header.focus);
    const auto focusAreas = [this]
    {
        int shownAreas = 0;
        for (auto* child : panel->getChildren())
            if (dynamic_cast<pomwick::ui::EditorParameterFocus*>(child) != nullptr && child->isVisible())
                ++shownAreas;
        return shownAreas;
    };
    EXPECT_EQ(focusAreas(), 0);
    // Filter off: the filter's controls show but are disabled.
    EXPECT_FALSE(visible("readout-bodyKeyTracking")->isEnabled());
    EXPECT_FALSE(visible("readout-bodyVelocityCutoff")->isEnabled());
    set("bodyFilter", 1);
    panel->updateVisibility();
    EXPECT_TRUE(visible("readout-bodyKeyTracking")->isEnabled());
    // The view survives a trip to another page; other pages show none of it.
    panel->select(Tab::object);
    EXPECT_EQ(focusAreas(), 1);
    EXPECT_EQ(visible("readout-bodyCutoff"), nullptr);
    EXPECT_FALSE(shown("body-filter-view"));
    EXPECT_FALSE(shown("bodyFilter"));
    panel->select(Tab::wave);
    EXPECT_EQ(panel->waveView, 2);
    EXPECT_TRUE(find<juce::Button>("body-filter-view")->getToggleState());
}

TEST_F(WavePage, ThePreviewRendersAgainOnlyWhenItsRequestChanges)
{
    // previewRenders counts renders, so its first value serves as a base, however many renders the
    // setup needed.
    const int first = panel->previewRenders;
    EXPECT_GE(first, 1);
    panel->updateVisibility();
    set("bodyAttack", 700); // an envelope setting: not the preview's
    panel->updateVisibility();
    EXPECT_EQ(panel->previewRenders, first);
    const auto before = panel->wavePreview;
    set("bodyOctave", 1);
    panel->updateVisibility();
    EXPECT_EQ(panel->previewRenders, first + 1);
    // The samples are compared as well as the count, so a counter that rises over an unchanged
    // preview would be noticed.
    EXPECT_NE(panel->wavePreview, before);
}

// previewKey holds the request behind the preview, with tracking already applied to its cutoff. At
// 100 percent the cutoff moves 3 semitones down, 1000 * 2^(-3/12) or about 840.9 Hz; at -100
// percent it moves as far up, to about 1189.2 Hz. The drawn curve shows the untracked cutoff and
// has to stay equal throughout.
TEST_F(WavePage, KeyTrackingMovesThePreviewCutoffButNotTheCurve)
{
    set("bodyFilter", 1);
    set("bodyCutoff", 1000);
    panel->updateVisibility();
    const auto curve = panel->waveCurve;
    ASSERT_TRUE(panel->previewKey.has_value());
    EXPECT_NEAR(panel->previewKey->design.bodyCutoff, 1000.0f, 0.01f);
    set("bodyKeyTracking", 100);
    panel->updateVisibility();
    EXPECT_NEAR(panel->previewKey->design.bodyCutoff, 1000.0f * std::exp2(-3.0f / 12.0f), 0.05f);
    set("bodyKeyTracking", -100);
    panel->updateVisibility();
    EXPECT_NEAR(panel->previewKey->design.bodyCutoff, 1000.0f * std::exp2(3.0f / 12.0f), 0.05f);
    EXPECT_EQ(panel->waveCurve, curve);
}

TEST_F(WavePage, CompactFieldsDoNotExpandAndHiddenFieldsFollowTheirParameters)
{
    panel->select(Tab::object);
    // The Gain field is compact: a click on its readout does nothing more.
    auto* gain = dynamic_cast<pomwick::ui::Field*>(find("readout-sampleGain")->getParentComponent());
    ASSERT_NE(gain, nullptr);
    EXPECT_FALSE(static_cast<bool>(gain->onSelect));
    // A hidden Field still follows its parameter through its binding, and the Model with it.
    set("sampleStart", 12.5f);
    // No updateVisibility comes between, so the Model must be reached by the parameter change
    // itself and not by a refresh of the page.
    EXPECT_DOUBLE_EQ(model.regionStart, 12.5);
    set("bodyAttack", 80);
    EXPECT_DOUBLE_EQ(model.waveAttack, 80.0);
}

TEST_F(WavePage, PulseWidthShowsItsWholeTitleWhereThePanelHasRoom)
{
    panel->setSize(1094, SoundPanel::height); // docked over the application's chalkboard
    chooseSource(14);
    auto* readout = dynamic_cast<pomwick::ui::ParameterReadout*>(find("readout-bodyPulseWidth"));
    ASSERT_NE(readout, nullptr);
    ASSERT_TRUE(readout->isVisible());
    const auto font = pomwick::ui::PaperStyle::font(14.0f);
    const auto widthOf = [&font](const juce::String& text) { return font.getStringWidthFloat(text); };
    // The title beside its value, the readout's 7 px insets and the 4 px before the value.
    const float whole = widthOf("Pulse width") + widthOf(readout->entryText() + "%") + 14.0f + 4.0f;
    EXPECT_GE(static_cast<float>(readout->getWidth()), whole);
    // The row's other readouts keep their places, none over another.
    std::vector<juce::Rectangle<int>> cells;
    for (const char* id :
         {"readout-bodyOctave", "readout-bodyFine", "readout-bodyPulseWidth", "readout-bodyPulseEdge"})
        cells.push_back(find(id)->getParentComponent()->getBounds());
    for (std::size_t i = 1; i < cells.size(); ++i)
        EXPECT_LE(cells[i - 1].getRight(), cells[i].getX()) << i;
}

class PanelReach : public SoundPanelFixture
{
protected:
    // getComponentAt finds nothing in an invisible component, so the panel is made visible before
    // any pointer test.
    PanelReach() { panel->setVisible(true); }

    // Every readout showing in the panel (it and its parents visible, with room to press).
    void readouts(juce::Component& parent, std::vector<pomwick::ui::ParameterReadout*>& found)
    {
        for (auto* child : parent.getChildren())
        {
            if (!child->isVisible() || child->getBounds().isEmpty())
                continue;
            if (auto* r = dynamic_cast<pomwick::ui::ParameterReadout*>(child))
                found.push_back(r);
            readouts(*child, found);
        }
    }
};

TEST_F(PanelReach, EveryReadoutTakesThePointerOnEveryPageAndView)
{
    // One state of the panel. The rows vary waveView on Wave, objectView and tuning on Object, and
    // xyMapping on Sketch; elsewhere these keep one setting.
    struct View
    {
        const char* name;
        Tab page;
        int waveView, objectView;
        bool tuning, xyMapping;
    };
    const View views[] = {
        {"Wave oscillator", Tab::wave, 0, 0, false, true},
        {"Wave envelope", Tab::wave, 1, 0, false, true},
        {"Wave filter", Tab::wave, 2, 0, false, true},
        {"Object region", Tab::object, 0, 0, false, true},
        {"Object seam", Tab::object, 0, 1, false, true},
        {"Object envelope", Tab::object, 0, 2, false, true},
        {"Object tuning", Tab::object, 0, 0, true, true},
        {"Sketch XY mapping", Tab::sketch, 0, 0, false, true},
        {"Sketch texture", Tab::sketch, 0, 0, false, false},
        {"Utility", Tab::utility, 0, 0, false, true},
        {"Mod", Tab::mod, 0, 0, false, true},
        {"Play", Tab::play, 0, 0, false, true},
        {"Effects", Tab::effects, 0, 0, false, true},
    };
    chooseSource(14); // the Wave page's fullest row
    for (const auto& v : views)
    {
        SCOPED_TRACE(v.name);
        // The view fields are set before select, which then brings up the page with them; set
        // afterwards, they could leave the previous view's controls in place.
        panel->waveView = v.waveView;
        panel->objectView = v.objectView;
        panel->tuningView = v.tuning;
        panel->xyMapping = v.xyMapping;
        panel->select(v.page);
        std::vector<pomwick::ui::ParameterReadout*> shown;
        readouts(*panel, shown);
        for (auto* r : shown)
        {
            const auto centre = panel->getLocalPoint(r, r->getLocalBounds().getCentre());
            auto* hit = panel->getComponentAt(centre);
            // A child of the readout counts as a hit, since it lies within it. Another component,
            // or none, means that the readout is covered or clipped at its centre.
            EXPECT_TRUE(hit == r || r->isParentOf(hit))
                << r->getComponentID() << " lies under "
                << (hit != nullptr ? hit->getComponentID() : "nothing");
        }
    }
}

TEST_F(PanelReach, TheTuningGainTakesADragAndADoubleClick)
{
    panel->select(Tab::object);
    find<juce::Button>("sample-tuning")->onClick();
    ASSERT_TRUE(panel->tuningView);
    auto* gain = dynamic_cast<pomwick::ui::ParameterReadout*>(find("readout-sampleGain"));
    ASSERT_NE(gain, nullptr);
    const auto centre = panel->getLocalPoint(gain, gain->getLocalBounds().getCentre());
    // The events below go straight to the readout, so a component lying over it would not stop
    // them; this check makes sure a real pointer would reach it too.
    ASSERT_EQ(panel->getComponentAt(centre), gain);

    // A drag up raises the gain, one undo step.
    drag(*gain, gain->getLocalBounds().getCentre().toFloat(), {{0.0f, -10.0f}, {0.0f, -30.0f}});
    // Y grows downwards, so the offsets of -10 and -30 px are an upward drag.
    EXPECT_GT(value("sampleGain"), 0.0f);
    // A double-click opens the typed entry.
    const auto at = gain->getLocalBounds().getCentre().toFloat();
    gain->mouseDoubleClick(event(*gain, at, at, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_TRUE(gain->exactEditor().isVisible());
    gain->cancel();
}
} // namespace

/*
 * Checks the utility page and the preview functions behind it: how parameter values become handle
 * positions and back, which controls each view shows, and when the preview is made again. Page
 * tests set parameters or drag the handle, refresh through the panel's updateVisibility where
 * needed, then read the parameters or the UtilityEditor's state. The conversions in UtilityPreview
 * are static and are called without the page.
 */
#include "SoundPanelFixture.h"

#include "pomwick/controls/EnvelopeGraph.h"
#include "pomwick/controls/WorkshopHandles.h"
#include "pomwick/soundeditor/UtilityEditor.h"
#include "pomwick/soundeditor/UtilityPreview.h"

#include <cmath>

namespace
{
using pomwick::ui::SoundPanel;
using pomwick::ui::UtilityEditor;
using pomwick::ui::UtilityPreview;

class UtilityPage : public SoundPanelFixture
{
protected:
    UtilityPage()
    {
        panel->select(SoundPanel::Tab::utility);
        editor = panel->utilityEditor.get();
    }

    // A drag of the page's one handle by a fraction of its plot.
    void dragHandle(juce::Point<float> by)
    {
        // The provider gives positions as fractions of the plot from its top left, so start and
        // offset are both scaled by its size: -0.1 on a plot 200 px high is 20 px up. A failed
        // ASSERT leaves only this helper, and the calling test runs on.
        auto& handles = editor->handleOverlay();
        const auto plot = handles.plotBounds();
        const auto list = handles.handleProvider();
        ASSERT_EQ(list.size(), 1u);
        const juce::Point<float> from{plot.getX() + list[0].position.x * plot.getWidth(),
                                      plot.getY() + list[0].position.y * plot.getHeight()};
        drag(handles, from, {{by.x * plot.getWidth(), by.y * plot.getHeight()}});
    }

    UtilityEditor* editor = nullptr;
};

TEST_F(UtilityPage, TheFilterHandleSitsOnTheCutoffAndTheResonancePeak)
{
    struct Case
    {
        float cutoff, resonance, x, y;
    };
    // x is the cutoff on a log scale of three decades, log10(cutoff / 20) / 3, and y is (12 - 20
    // log10 resonance) / 60. So 632.46 Hz gives log10(31.62) / 3 = 0.5, and a resonance of 1,
    // which is 0 dB, gives 12 / 60 = 0.2. At 4 the peak is 12.04 dB, which puts y slightly above
    // the plot, at about -0.0007.
    const Case cases[] = {
        {20.0f, 0.5f, 0.0f, 0.30034333f},     {10.0f, 0.2f, 0.0f, 0.30034333f},     // below both ranges
        {20000.0f, 4.0f, 1.0f, -0.00068666f}, {40000.0f, 8.0f, 1.0f, -0.00068666f}, // held at the top of both
        {632.455532f, 1.0f, 0.5f, 0.2f},
    };
    for (const auto& c : cases)
    {
        const auto at = UtilityPreview::filterHandle(c.cutoff, c.resonance);
        EXPECT_NEAR(at.x, c.x, 1e-5f) << c.cutoff;
        EXPECT_NEAR(at.y, c.y, 1e-6f) << c.resonance;
        // Moving the handle back to where it is gives the same values (within the ranges).
        EXPECT_NEAR(UtilityPreview::cutoffAt(at.x), std::clamp(c.cutoff, 20.0f, 20000.0f), c.cutoff * 1e-4f);
        // The inputs are clamped for the comparison because the position has lost what lay outside
        // the range: a resonance of 0.2 comes back as 0.5.
        EXPECT_NEAR(UtilityPreview::resonanceAt(at.y), std::clamp(c.resonance, 0.5f, 4.0f), 1e-4f);
    }
    EXPECT_FLOAT_EQ(UtilityPreview::cutoffAt(-0.1f), 20.0f);
    EXPECT_FLOAT_EQ(UtilityPreview::cutoffAt(1.5f), 20000.0f);
}

TEST_F(UtilityPage, ALevelDragOfTheFullSpanAddsAHundredPercent)
{
    set("utilityLevel", 0.0f);
    panel->updateVisibility();
    // Up is negative, and 0.45 of the plot height is worth the full 100 percent, so 0.225 is worth
    // 50. From a level of 50 the same upward drag would reach 150 and stops at 100.
    dragHandle({0.0f, -0.45f});
    EXPECT_NEAR(value("utilityLevel"), 100.0f, 0.2f);
    set("utilityLevel", 50.0f);
    dragHandle({0.0f, -0.45f});
    EXPECT_FLOAT_EQ(value("utilityLevel"), 100.0f); // held at the top
    dragHandle({0.0f, 0.225f});
    EXPECT_NEAR(value("utilityLevel"), 50.0f, 0.2f);
    EXPECT_EQ(undoSteps(), 3); // one per drag
}

TEST_F(UtilityPage, AHandleGestureShowsItsParameterInTheHeader)
{
    EXPECT_EQ(visible("readout-utilityLevel"), nullptr);
    dragHandle({0.0f, -0.1f});
    EXPECT_NE(visible("readout-utilityLevel"), nullptr);
}

TEST_F(UtilityPage, TheFilterViewHandleMovesCutoffAndResonanceAndIsOffWithTheFilter)
{
    find<juce::Button>("utility-view-2")->onClick();
    EXPECT_EQ(editor->view, 2);
    panel->updateVisibility();
    EXPECT_FALSE(editor->handleOverlay().isEnabled()); // the filter starts off
    auto* filterSwitch = dynamic_cast<juce::Button*>(findByName(*editor, "Enable filter"));
    ASSERT_NE(filterSwitch, nullptr);
    EXPECT_TRUE(filterSwitch->isVisible());
    toggle(*filterSwitch);
    EXPECT_FLOAT_EQ(value("utilityFilter"), 1.0f);
    panel->updateVisibility();
    EXPECT_TRUE(editor->handleOverlay().isEnabled());

    set("utilityCutoff", 632.455532f);
    set("utilityResonance", 1.0f);
    dragHandle({0.25f, -0.1f});
    // The handle goes from (0.5, 0.2) to (0.75, 0.1). That is 20 * 1000^0.75, about 3557 Hz, and
    // 12 - 60 * 0.1 = 6 dB, a resonance of about 2.
    EXPECT_NEAR(value("utilityCutoff"), 20.0f * std::pow(1000.0f, 0.75f), 30.0f);
    EXPECT_NEAR(value("utilityResonance"), std::pow(10.0f, (12.0f - 60.0f * 0.1f) / 20.0f), 0.02f);
}

TEST_F(UtilityPage, BrownWinsOverTheColourFlag)
{
    // Index 1 holds the colour flag and index 10 the brown flag. With both on the result is 2,
    // with the colour flag alone 1, and with neither 0.
    std::array<float, 11> values{1, 1, 50, 0, 0, 100, 0, 0, 12000, 0.71f, 1};
    EXPECT_EQ(UtilityPreview::parameters(values).utilityColor, 2u);
    values[10] = 0;
    EXPECT_EQ(UtilityPreview::parameters(values).utilityColor, 1u);
    values[1] = 0;
    EXPECT_EQ(UtilityPreview::parameters(values).utilityColor, 0u);

    // The same on the page: brown noise over the pink flag is drawn as brown noise.
    set("utilityColor", 1.0f);
    set("utilityBrownNoise", 1.0f);
    panel->updateVisibility();
    values = {0, 1, 25, 1, 100, 100, 30, 0, 12000, 0.71f, 1}; // the defaults with both flags on
    EXPECT_EQ(editor->preview, UtilityPreview::render(UtilityPreview::parameters(values)));
    auto* box = dynamic_cast<juce::ComboBox*>(findByName(*editor, "Utility source"));
    ASSERT_NE(box, nullptr);
    // Brown is colour 2 but item 3: a JUCE ComboBox keeps ID 0 for nothing selected, so its items
    // cannot be numbered from 0.
    EXPECT_EQ(box->getSelectedId(), 3);
}

TEST_F(UtilityPage, ThePreviewIsMadeAgainOnlyWhenAValueChanges)
{
    panel->updateVisibility();
    const int made = editor->previews;
    const auto before = editor->preview;
    for (int i = 0; i < 3; ++i)
        panel->updateVisibility();
    EXPECT_EQ(editor->previews, made);

    // The envelope is taken out of the preview: a change makes it again, to the same samples.
    set("utilityAttack", 800.0f);
    set("utilityRelease", 2000.0f);
    panel->updateVisibility();
    // Two parameters changed before one update cost one render, not two.
    EXPECT_EQ(editor->previews, made + 1);
    EXPECT_EQ(editor->preview, before);

    // The level is not.
    set("utilityLevel", 100.0f);
    panel->updateVisibility();
    EXPECT_EQ(editor->previews, made + 2);
    EXPECT_NE(editor->preview, before);
    // A changed preview could still be silent, so at least one sample must stand clearly above
    // zero.
    float peak = 0.0f;
    for (const float s : editor->preview)
        peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.05f);

    // Off the Utility page nothing is made.
    panel->select(SoundPanel::Tab::mod);
    set("utilityLevel", 10.0f);
    panel->updateVisibility();
    EXPECT_EQ(editor->previews, made + 2);
}

TEST_F(UtilityPage, TheViewsShowTheirControls)
{
    auto* source = findByName(*editor, "Utility source");
    auto* filterSwitch = findByName(*editor, "Enable filter");
    auto* enable = findByName(*editor, "Enable Utility");
    ASSERT_NE(enable, nullptr);
    EXPECT_EQ(dynamic_cast<juce::Button*>(enable)->getButtonText(), "Utility");
    EXPECT_EQ(
        dynamic_cast<juce::Button*>(enable)->getTooltip(),
        "Enable noise for new notes. Turning off fades existing Utility notes over 5 ms; turning on does "
        "not restart held notes.");
    // Views 0 and 2 have a draggable handle, and view 1 shows the envelope graph in its place.
    // Going through them in turn also checks that the controls of the view before are hidden
    // again.
    struct Case
    {
        int view;
        bool source, filter, envelope, handles;
    };
    for (const auto& c : {Case{0, true, false, false, true}, Case{1, false, false, true, false},
                          Case{2, false, true, false, true}})
    {
        find<juce::Button>("utility-view-" + juce::String(c.view))->onClick();
        EXPECT_EQ(source->isVisible(), c.source) << c.view;
        EXPECT_EQ(filterSwitch->isVisible(), c.filter) << c.view;
        EXPECT_EQ(editor->envelopeGraph().isVisible(), c.envelope) << c.view;
        EXPECT_EQ(editor->handleOverlay().isVisible(), c.handles) << c.view;
        EXPECT_TRUE(enable->isVisible());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(find<juce::Button>("utility-view-" + juce::String(i))->getToggleState(), i == c.view);
    }
    // Only the Utility tab shows the page.
    EXPECT_TRUE(editor->isVisible());
    panel->select(SoundPanel::Tab::play);
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(UtilityPage, TheFilterCurveFollowsTheCutoff)
{
    set("utilityCutoff", 1000.0f);
    set("utilityResonance", 4.0f);
    // The filter starts off and is not switched on here, nor is its view chosen, so the curve has
    // to follow the cutoff and resonance regardless of both.
    panel->updateVisibility();
    // The peak of a Q of 4 is 20 log10 4 = 12 dB near the cutoff; far above it the curve falls.
    float peak = -100.0f;
    for (const float db : editor->filterCurve)
        peak = std::max(peak, db);
    EXPECT_NEAR(peak, 12.04f, 0.3f);
    EXPECT_LT(editor->filterCurve.back(), -40.0f);
}
} // namespace

/*
 * Walks the panel through its pages and their views, painting each one at two scales. Every
 * snapshot shows the state left by the steps before it, so the order of clicks, parameter changes
 * and snapshots decides what a picture shows. Apart from the size and one coarse pixel comparison,
 * the check is left to whoever looks at the pictures.
 */
#include "SoundPanelFixture.h"

#include "pomwick/controls/WorkshopOptions.h"
#include "pomwick/soundeditor/GestureEditor.h"
#include "pomwick/soundeditor/ModulationEditor.h"
#include "pomwick/soundeditor/PerformanceEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using pomwick::ui::SoundPanel;

// Each view of the Sketch, XY mapping, Utility, Mod and Play pages, painted at 1x and 2x. The
// pictures are written to the folder named by POMWICK_PANEL_PICTURES when it is set, to be looked
// at.
class PagePictures : public SoundPanelFixture
{
protected:
    void snap(const juce::String& name)
    {
        panel->updateVisibility();
        for (const float scale : {1.0f, 2.0f})
        {
            const auto image = panel->createComponentSnapshot(panel->getLocalBounds(), true, scale);
            // A failed assertion only leaves snap: the test itself goes on to its next view.
            ASSERT_EQ(image.getWidth(), juce::roundToInt(panel->getWidth() * scale));
            // The page paints below the header: its middle differs from the header band.
            EXPECT_NE(image.getPixelAt(2, 2), image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2));
            keepPanelPicture(image, name, scale);
        }
    }

    // Runs the button's callback directly, without a mouse event, so the button need not be
    // showing, but its own toggle state does not change either.
    void click(const juce::String& id)
    {
        auto* button = find<juce::Button>(id);
        ASSERT_NE(button, nullptr) << id;
        button->onClick();
    }
};

TEST_F(PagePictures, EveryViewPaints)
{
    prepare();
    panel->select(SoundPanel::Tab::sketch);
    set("gestureX", 70.0f);
    set("gestureY", 30.0f);
    set("gestureXTarget", 3.0f);
    snap("sketch-xy");
    panel->gestureEditor->more().optionsButton().onClick();
    snap("sketch-xy-more");
    // A drawing has to be chosen first, so that the texture view has something to show.
    processor->chooseDrawing(12);
    click("gesture-depths-page");
    snap("sketch-texture");
    for (auto* child : panel->getChildren())
        if (auto* options = dynamic_cast<pomwick::ui::WorkshopOptions*>(child))
            options->optionsButton().onClick();
    snap("sketch-texture-more");
    auto patch = processor->patch();
    // An empty sketch replaces the chosen drawing, to paint the same view with nothing in it.
    patch.sketch = pomwick::Sketch{};
    processor->publish(patch, 0, false);
    snap("sketch-texture-empty");

    panel->select(SoundPanel::Tab::utility);
    snap("utility-source");
    click("utility-view-1");
    snap("utility-envelope");
    click("utility-view-2");
    set("utilityFilter", 1.0f);
    set("utilityCutoff", 1500.0f);
    set("utilityResonance", 3.0f);
    snap("utility-filter");

    panel->select(SoundPanel::Tab::mod);
    set("modLfo1Phase", 45.0f);
    snap("mod-lfo1");
    panel->modulationEditor->timing(0).optionsButton().onClick();
    snap("mod-lfo1-timing");
    click("mod-view-1");
    set("modLfo2Shape", 4.0f);
    set("modLfo2Unipolar", 1.0f);
    snap("mod-lfo2-hold-unipolar");
    click("mod-view-2");
    snap("mod-envelope");
    click("mod-view-3");
    set("modRoute1Source", 1.0f);
    set("modRoute1Target", 2.0f);
    set("modRoute1Depth", -40.0f);
    snap("mod-routes");

    panel->select(SoundPanel::Tab::play);
    snap("play-note-poly");
    set("noteMode", 2.0f);
    set("glideTime", 250.0f);
    snap("play-note-legato");
    click("performance-controls-page");
    snap("play-controls");
    panel->performanceEditor->more().optionsButton().onClick();
    snap("play-controls-more");

    // The narrow pictures rely on each page keeping the view it had: Mod was left on its routes
    // and Sketch on its texture page, so selecting the tab is enough.
    panel->setSize(560, SoundPanel::height);
    panel->select(SoundPanel::Tab::mod);
    snap("mod-routes-narrow");
    panel->select(SoundPanel::Tab::sketch);
    snap("sketch-texture-narrow");
}
} // namespace

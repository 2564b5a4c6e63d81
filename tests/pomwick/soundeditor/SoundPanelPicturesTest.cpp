/*
 * Walks one sound panel through its pages and views and paints each state, so a view that fails to
 * paint is caught and the pictures can be compared by eye. Parameters and view choices carry over
 * from step to step, so the order of the steps decides what a picture shows.
 */
#include "SoundPanelFixture.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using pomwick::ui::SoundPanel;

// Each view of the built pages, painted at 1x and 2x. The pictures are written to the folder named
// by POMWICK_PANEL_PICTURES when it is set, to be looked at.
class SoundPanelPictures : public SoundPanelFixture
{
protected:
    void snap(const juce::String& name)
    {
        // Parameter and view changes made since the last picture are brought to the controls
        // first, or the picture could show the previous state.
        panel->updateVisibility();
        for (const float scale : {1.0f, 2.0f})
        {
            const auto image = panel->createComponentSnapshot(panel->getLocalBounds(), true, scale);
            ASSERT_EQ(image.getWidth(), juce::roundToInt(panel->getWidth() * scale));
            // Not blank: the page paper and the header band differ.
            EXPECT_NE(image.getPixelAt(2, 2), image.getPixelAt(image.getWidth() / 2, image.getHeight() - 4));
            keepPanelPicture(image, name, scale);
        }
    }

    void click(const juce::String& id)
    {
        auto* button = find<juce::Button>(id);
        ASSERT_NE(button, nullptr) << id;
        // The handler is called directly, so no mouse event or message loop is needed; a button
        // with no handler set would throw here.
        button->onClick();
    }
};

TEST_F(SoundPanelPictures, EveryViewPaints)
{
    prepare();
    snap("wave-oscillator");
    set("bodySourceFamily", 1);
    snap("wave-oscillator-pulse");
    click("body-envelope-view");
    snap("wave-envelope");
    click("body-filter-view");
    set("bodyFilter", 1);
    set("bodyCutoff", 2000);
    set("bodyResonance", 2.5f);
    snap("wave-filter");

    panel->select(SoundPanel::Tab::object);
    snap("object-region");
    set("sampleRegion", 1);
    set("sampleStart", 10);
    set("sampleEnd", 80);
    set("sampleFadeIn", 200);
    set("sampleFadeOut", 300);
    set("objectLoop", 1);
    set("objectLoopStart", 30);
    set("objectLoopEnd", 60);
    snap("object-region-loop");
    click("object-view-1");
    snap("object-seam");
    click("object-view-2");
    snap("object-envelope");
    click("sample-tuning");
    snap("object-tuning");

    panel->select(SoundPanel::Tab::effects);
    snap("effects-unbuilt");
    panel->detached = true;
    panel->select(SoundPanel::Tab::object);
    snap("object-detached");
    panel->detached = false;
    panel->setSize(560, SoundPanel::height);
    panel->select(SoundPanel::Tab::wave);
    snap("wave-narrow");
}
} // namespace

/*
 * Renders the effects page in many states and checks the page's place in the sound panel. The
 * first fixture takes snapshots at two scales, checks their width and writes them as PNG files if
 * a folder is given. The second opens the page through the panel and follows the panel's preferred
 * height and its layout callback as the detail page opens and closes.
 */
#include "EffectsPageFixture.h"

#include "SoundPanelFixture.h"

#include <gtest/gtest.h>

namespace effects_pictures_test
{
// The rack and every module's detail page at 1x and 2x, written to the folder named by
// POMWICK_SCREENSHOT_DIR when it is set, to be looked at.
class EffectsPictures : public EffectsPageFixture
{
protected:
    void snap(const juce::String& name)
    {
        for (const float scale : {1.0f, 2.0f})
        {
            const auto image = page->createComponentSnapshot(page->getLocalBounds(), true, scale);
            // A failed ASSERT leaves only this helper; the test goes on with its next picture.
            ASSERT_EQ(image.getWidth(), juce::roundToInt(static_cast<float>(page->getWidth()) * scale));
            const auto folder = juce::SystemStats::getEnvironmentVariable("POMWICK_SCREENSHOT_DIR", {});
            // Checked after rendering, so the painting and the size check run without a folder as
            // well.
            if (folder.isEmpty())
                continue;
            auto file =
                juce::File(folder).getChildFile("effects-" + name + (scale > 1.0f ? "@2x" : "") + ".png");
            // juce::FileOutputStream opens an existing file at its end, so an older picture has to
            // go first or the new one would be appended to it.
            file.deleteFile();
            juce::FileOutputStream stream(file);
            juce::PNGImageFormat().writeImageToStream(image, stream);
        }
    }
};

TEST_F(EffectsPictures, TheRackAndEveryDetailPage)
{
    // Everything present and most of it on, one module bypassed.
    for (const char* id :
         {"fxDelay2Present", "fxCrush2Present", "fxFlange2Present", "fxPhase2Present", "fxSat2Present",
          "fxSatOn", "fxFlangeOn", "fxPhaseOn", "fxCrushOn", "fxEnabled", "fxDelayOn", "fxDelay2On",
          "fxCrush2On", "fxPhase2On", "fxSat2On", "fxCompOn", "fxLimitOn"})
        set(id, 1.0f);
    set("fxSat2Model", 1.0f);
    set("fxDelay2PingPong", 1.0f);
    set("fxPhase2Stages", 1.0f);
    page->refresh();
    snap("rack");
    // Assigning the scroll moves nothing by itself; layoutChain() places the cards for it.
    page->scroll = page->maxScroll;
    page->layoutChain();
    snap("rack-scrolled");
    page->setSize(pageWidth, detailHeight);
    for (int i = 0; i < pomwick::ui::EffectsEditor::moduleCount; ++i)
    {
        page->selectModule(i);
        snap("detail-" + juce::String(i));
    }
    // The loop ended on the limiter, so the compressor is selected again for its second group of
    // sliders.
    page->selectModule(11);
    page->footerButton.onClick();
    snap("detail-11-footer");
    page->setSize(pageWidth, 140);
    snap("detail-11-compact");
}

class EffectsInThePanel : public SoundPanelFixture
{
};

// The panel is low in rack mode and full height with a detail page, and each of the first two
// changes must be reported once, so that the owner can lay itself out again.
TEST_F(EffectsInThePanel, TheEffectsTabOpensInRackModeAndTheDetailPageGrowsThePanel)
{
    int reports = 0;
    panel->onLayoutChanged = [&reports] { ++reports; };
    panel->select(pomwick::ui::SoundPanel::Tab::effects);
    ASSERT_NE(panel->effects, nullptr);
    EXPECT_TRUE(panel->effects->isVisible());
    EXPECT_EQ(panel->preferredHeight, pomwick::ui::SoundPanel::effectsHeight);
    EXPECT_EQ(reports, 1);
    panel->effects->selectModule(3);
    EXPECT_EQ(panel->preferredHeight, pomwick::ui::SoundPanel::height);
    EXPECT_EQ(reports, 2);
    // Selecting the tab again closes the detail page.
    panel->select(pomwick::ui::SoundPanel::Tab::effects);
    EXPECT_FALSE(panel->effects->isDetailOpen());
    EXPECT_EQ(panel->preferredHeight, pomwick::ui::SoundPanel::effectsHeight);
    panel->select(pomwick::ui::SoundPanel::Tab::wave);
    EXPECT_FALSE(panel->effects->isVisible());
}
} // namespace effects_pictures_test

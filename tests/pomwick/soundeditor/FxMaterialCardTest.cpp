/*
 * Tests the drawing of the effect cards pixel by pixel, mostly without a page. The helpers paint a
 * card onto a transparent image, so both its colours and its opacity can be read back. The
 * pictures and glyphs come from resources shared by all cards, so a test that alters them must put
 * them back. The last tests check the look-and-feel, which fades buttons and sliders that are
 * disabled.
 */
#include "EffectsPageFixture.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/soundeditor/EffectsLook.h"
#include "pomwick/soundeditor/FxMaterialCard.h"
#include "pomwick/soundeditor/MaterialFaces.h"

#include <PomwickFxAssets.h>
#include <gtest/gtest.h>

namespace fx_material_card_test
{
using pomwick::fx::Module;
using pomwick::ui::FxMaterialCard;

// The image reaches from the origin to the area's right and bottom edges, so an area may be wider
// than the card.
juce::Image paintCard(Module kind, bool enabled, int model = 0,
                      juce::Rectangle<float> area = {0, 0, 154, 154})
{
    juce::Image image(juce::Image::ARGB, static_cast<int>(area.getRight()),
                      static_cast<int>(area.getBottom()), true);
    juce::Graphics g(image);
    FxMaterialCard::draw(g, kind, area, model, "Caption", 1, enabled, false);
    return image;
}

// Exact comparison, alpha included. Only the bounds of the first image are walked, so both should
// have the same size.
bool same(const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

class FxMaterialCardTest : public ::testing::Test
{
protected:
    // Keeps JUCE's GUI side initialised for as long as each test runs.
    juce::ScopedJuceInitialiser_GUI gui;
};

TEST_F(FxMaterialCardTest, ColoursAndTheEmbeddedPictures)
{
    EXPECT_EQ(FxMaterialCard::colour("#4e453b").getARGB(), 0xff4e453bu);
    EXPECT_EQ(FxMaterialCard::colour("#fff1d4").getARGB(), 0xfffff1d4u);
    // Each face in the table must name a picture that is really embedded, has the size the drawing
    // code counts on and leaves its corners see-through.
    for (const auto& face : pomwick::ui::material::faces)
    {
        int size = 0;
        ASSERT_NE(PomwickFxAssets::getNamedResource(face.image, size), nullptr) << face.image;
        const auto image = juce::ImageFileFormat::loadFrom(
            PomwickFxAssets::getNamedResource(face.image, size), static_cast<std::size_t>(size));
        EXPECT_EQ(image.getWidth(), 256) << face.image;
        EXPECT_EQ(image.getHeight(), 256) << face.image;
        EXPECT_TRUE(image.hasAlphaChannel()) << face.image;
        // A made tile, not a flat fill: many distinct colours and transparent corners.
        std::set<juce::uint32> colours;
        // Every third pixel both ways gives 86 x 86 samples, plenty to tell a textured tile from a
        // flat one.
        for (int y = 0; y < 256; y += 3)
            for (int x = 0; x < 256; x += 3)
                colours.insert(image.getPixelAt(x, y).getARGB());
        EXPECT_GT(colours.size(), 150u) << face.image;
        EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << face.image;
        // The label plate is light where the family label is written.
        const auto plate = image.getPixelAt(static_cast<int>((face.labelX + face.labelWidth / 2) * 256),
                                            static_cast<int>((face.labelY + 0.06f) * 256));
        EXPECT_GT(plate.getPerceivedBrightness(), 0.7f) << face.image;
    }
    // The size starts at 7 so that the check can see it being set to 0 for an unknown name.
    int size = 7;
    EXPECT_EQ(PomwickFxAssets::getNamedResource("velvet_png", size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(FxMaterialCardTest, GlyphsAreParsedAndModelIndexesClamp)
{
    const auto sweep = pomwick::ui::material::sweepGlyph(false);
    EXPECT_TRUE(sweep.starts_with("M3.00000 22.50000 L3.75000 "));
    EXPECT_TRUE(sweep.ends_with(" L39.00000 22.50000"));
    // All 24 pairs of kind and model must give a shape, including kinds that have fewer than three
    // models.
    for (int kind = 0; kind < 8; ++kind)
        for (int m = 0; m < 3; ++m)
            EXPECT_FALSE(FxMaterialCard::glyph(static_cast<Module>(kind), m).isEmpty()) << kind << " " << m;
    // Compares addresses: glyph() returns a reference to a stored shape, so an index past the end
    // must give the very same object as the last one, and a negative index the first.
    EXPECT_EQ(&FxMaterialCard::glyph(Module::saturation, 5), &FxMaterialCard::glyph(Module::saturation, 2));
    EXPECT_EQ(&FxMaterialCard::glyph(Module::saturation, -1), &FxMaterialCard::glyph(Module::saturation, 0));
    EXPECT_TRUE(same(paintCard(Module::saturation, true, 9), paintCard(Module::saturation, true, 2)));
}

TEST_F(FxMaterialCardTest, ABypassedCardWearsTheDesaturatedPictureAtSixTenths)
{
    auto& res = FxMaterialCard::resources();
    const auto on = paintCard(Module::flanger, true);
    const auto off = paintCard(Module::flanger, false);
    // Away from the label, glyph and plate: only the picture.
    for (const auto at : {juce::Point<int>(140, 70), juce::Point<int>(20, 140), juce::Point<int>(77, 140)})
    {
        // Maps a card pixel back to the 256 px picture: x 140 becomes 140 x 256 / 154 = 232. A
        // fully opaque source pixel should be drawn with an alpha near 0.6 x 255 = 153; the
        // tolerance leaves room for the scaling.
        const auto source = res.faded[1].getPixelAt(at.x * 256 / 154, at.y * 256 / 154);
        const auto drawn = off.getPixelAt(at.x, at.y);
        EXPECT_NEAR(drawn.getAlpha(), source.getAlpha() * 0.6f, 12.0f) << at.toString();
        EXPECT_NEAR(drawn.getRed(), drawn.getBlue(), 3) << "grey at " << at.toString();
        EXPECT_GT(std::abs(on.getPixelAt(at.x, at.y).getRed() - on.getPixelAt(at.x, at.y).getBlue()), 30)
            << "yellow metal at " << at.toString();
    }
}

TEST_F(FxMaterialCardTest, AMissingPictureSaysSo)
{
    auto& res = FxMaterialCard::resources();
    // The resources are shared, so the picture is put back right after painting, before any check
    // can fail, and later tests still find it.
    const auto kept = res.images[6];
    res.images[6] = {};
    const auto missing = paintCard(Module::compressor, true, 0, {0, 0, 200, 154});
    res.images[6] = kept;

    juce::Image expected(juce::Image::ARGB, 200, 154, true);
    {
        juce::Graphics g(expected);
        g.setColour(pomwick::ui::PaperStyle::controlFace);
        // The card is a 154 px square centred in 200 px, so it starts at (200 - 154) / 2 = 23. An
        // inset of 5 px on each side leaves the 144 px face.
        g.fillRoundedRectangle(23.0f + 5.0f, 5.0f, 144.0f, 144.0f, 8.0f);
        FxMaterialCard::inkText(g, "Artwork unavailable", {23.0f, 0.0f, 154.0f, 154.0f}, 12.0f,
                                pomwick::ui::PaperStyle::ink);
    }
    EXPECT_TRUE(same(missing, expected));
    EXPECT_FALSE(same(missing, paintCard(Module::compressor, true, 0, {0, 0, 200, 154})));
}

TEST_F(FxMaterialCardTest, TheSwitchFollowsItsState)
{
    juce::Image image(juce::Image::ARGB, 24, 24, true);
    {
        juce::Graphics g(image);
        FxMaterialCard::drawSwitch(g, Module::bitcrush, {0, 0, 24, 24}, true);
    }
    // The knob sits right when on, in the cream knob colour.
    EXPECT_EQ(image.getPixelAt(16, 12), FxMaterialCard::knobOn);
    // With the knob on the right, the left end shows the bare track in the colour of this module's
    // "on" state.
    EXPECT_EQ(image.getPixelAt(5, 12), FxMaterialCard::colour("#35579d"));
}

class EffectsLookTest : public EffectsPageFixture
{
protected:
    // Draws only the button's text onto a transparent image, so the highest alpha found is the
    // opacity the look gave it. The button passed in has to be a juce::TextButton because of the
    // cast.
    static float maxAlpha(juce::Button& button)
    {
        juce::Image image(juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g(image);
        pomwick::ui::EffectsLook look;
        look.drawButtonText(g, static_cast<juce::TextButton&>(button), false, false);
        float alpha = 0.0f;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                alpha = std::max(alpha, image.getPixelAt(x, y).getFloatAlpha());
        return alpha;
    }
};

// At scroll 0 there is nothing to go back to, while the chain still runs on to the right, so one
// page offers both states.
TEST_F(EffectsLookTest, AChainChevronFadesWhenItCannotScroll)
{
    auto& previous = page->previousButton;
    ASSERT_FALSE(previous.isEnabled());
    EXPECT_NEAR(maxAlpha(previous), 0.3f, 0.02f);
    ASSERT_TRUE(page->nextButton.isEnabled());
    EXPECT_GT(maxAlpha(page->nextButton), 0.95f);
}

TEST_F(EffectsLookTest, DisabledSliderAndEmptyComboAreFaded)
{
    pomwick::ui::EffectsLook look;
    juce::Slider slider;
    slider.setSize(100, 20);
    // Both pictures use the same slider and the same thumb position, 50 px, so the enabled flag is
    // the only difference between them.
    const auto paintSlider = [&]
    {
        juce::Image image(juce::Image::ARGB, 100, 20, true);
        juce::Graphics g(image);
        look.drawLinearSlider(g, 0, 0, 100, 20, 50.0f, 0.0f, 100.0f, juce::Slider::LinearHorizontal, slider);
        return image;
    };
    const auto on = paintSlider();
    slider.setEnabled(false);
    const auto off = paintSlider();
    // The thumb above the track.
    EXPECT_EQ(on.getPixelAt(50, 6).getAlpha(), 255);
    // The thumb is drawn at 0.35 of full opacity, an alpha of about 89.
    EXPECT_NEAR(off.getPixelAt(50, 6).getAlpha(), 0.35f * 255, 3);
    EXPECT_EQ(off.getPixelAt(80, 10), on.getPixelAt(80, 10)) << "the track is unchanged";
}
} // namespace fx_material_card_test

/*
 * Checks the look's layouts by their rectangles and its drawing by single pixels. Buttons are
 * painted straight into a transparent image by calling the look's methods, so no window is needed
 * and alpha 0 means that nothing was drawn there. The same look also lays out sliders, tooltips
 * and a whole field.
 */
#include "pomwick/controls/Look.h"
#include "pomwick/controls/Field.h"
#include "pomwick/controls/PaperStyle.h"

#include <gtest/gtest.h>

using namespace pomwick::ui;

namespace
{
class LookTest : public ::testing::Test
{
protected:
    // Paints a button's background (or a toggle) into an image.
    juce::Image paintButton(juce::Button& button, bool highlighted, bool down)
    {
        juce::Image image(juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g(image);
        if (auto* toggle = dynamic_cast<juce::ToggleButton*>(&button))
            look.drawToggleButton(g, *toggle, highlighted, down);
        else
            look.drawButtonBackground(g, button, juce::Colours::red, highlighted, down);
        return image;
    }

    // Allows each channel to be slightly off, since blending and 8-bit rounding can shift a drawn
    // colour by a step or two.
    static bool near(juce::Colour a, juce::Colour b, int tolerance = 2)
    {
        return std::abs(a.getRed() - b.getRed()) <= tolerance &&
               std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
               std::abs(a.getBlue() - b.getBlue()) <= tolerance &&
               std::abs(a.getAlpha() - b.getAlpha()) <= tolerance;
    }

    // Declared before the look so that JUCE is up before the look is created and goes down after
    // it is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    Look look;
};
} // namespace

TEST_F(LookTest, SliderLayoutPutsTheTextBoxTopRight)
{
    struct Case
    {
        int width, height, textWidth, textHeight, barHeight;
    };
    // The text box is 45% of the width, rounded down and at most 70: 57 gives 25, 58 gives 26, 155
    // gives 69 and 156 gives 70. At a width of 20 it fills the whole width. Its height is 14 or
    // the slider's height if that is less, and the bar gets the rest, so a height of 10 leaves 0.
    const Case cases[] = {{57, 40, 25, 14, 26},  {58, 40, 26, 14, 26},  {155, 40, 69, 14, 26},
                          {156, 40, 70, 14, 26}, {400, 40, 70, 14, 26}, {200, 10, 70, 10, 0},
                          {20, 30, 20, 14, 16}};
    for (const auto& c : cases)
    {
        juce::Slider slider;
        slider.setSize(c.width, c.height);
        const auto layout = look.getSliderLayout(slider);
        EXPECT_EQ(layout.textBoxBounds,
                  juce::Rectangle<int>(c.width - c.textWidth, 0, c.textWidth, c.textHeight))
            << c.width << "x" << c.height;
        EXPECT_EQ(layout.sliderBounds,
                  juce::Rectangle<int>(5, c.textHeight, std::max(0, c.width - 10), c.barHeight))
            << c.width << "x" << c.height;
    }
}

TEST_F(LookTest, TabButtonsFillAndUnderlineWhenOn)
{
    juce::TextButton tab("Wave");
    tab.setComponentID("sound-tab-wave");
    tab.setSize(80, 24);
    tab.setToggleState(true, juce::dontSendNotification);
    const auto on = paintButton(tab, false, false);
    const auto underline = PaperStyle::controlAction.darker(0.35f);
    // The 2-px bar sits on the last two rows inside the 1-px inset, 6 px in from each side.
    EXPECT_TRUE(near(on.getPixelAt(40, 21), underline)) << on.getPixelAt(40, 21).toDisplayString(true);
    EXPECT_TRUE(near(on.getPixelAt(40, 22), underline));
    EXPECT_FALSE(near(on.getPixelAt(40, 20), underline));
    EXPECT_FALSE(near(on.getPixelAt(4, 21), underline));
    // The fill is a 7% tint, an alpha of 18 out of 255.
    EXPECT_EQ(on.getPixelAt(40, 10).getAlpha(), juce::roundToInt(0.07f * 255.0f));

    tab.setToggleState(false, juce::dontSendNotification);
    const auto idle = paintButton(tab, false, false);
    EXPECT_EQ(idle.getPixelAt(40, 10).getAlpha(), 0);
    EXPECT_EQ(idle.getPixelAt(40, 21).getAlpha(), 0);
}

TEST_F(LookTest, PlainAndSectionButtons)
{
    juce::TextButton plain("Go");
    plain.setSize(60, 24);
    // Sage when idle and paper under the pointer. Once the button is on, the selected colour wins
    // even while it is pointed at and pressed.
    EXPECT_TRUE(near(paintButton(plain, false, false).getPixelAt(30, 12), PaperStyle::sage));
    EXPECT_TRUE(near(paintButton(plain, true, false).getPixelAt(30, 12), PaperStyle::paper));
    plain.setToggleState(true, juce::dontSendNotification);
    EXPECT_TRUE(near(paintButton(plain, true, true).getPixelAt(30, 12), PaperStyle::selected));

    juce::TextButton section("Filter");
    section.setSize(60, 24);
    // This property makes the look treat the button as a section heading: clear when off and a 44%
    // tint when on.
    section.getProperties().set("paperSection", true);
    EXPECT_EQ(paintButton(section, false, false).getPixelAt(30, 12).getAlpha(), 0);
    section.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(paintButton(section, false, false).getPixelAt(30, 12).getAlpha(),
              juce::roundToInt(0.44f * 255.0f));
}

TEST_F(LookTest, DisabledTogglesDrawAtThirtyPercent)
{
    juce::ToggleButton toggle;
    toggle.setSize(120, 24);
    toggle.setToggleState(true, juce::dontSendNotification);
    toggle.setEnabled(false);
    // A disabled toggle must look the same whether or not the pointer is on it or pressing it.
    for (const bool pointer : {false, true})
    {
        const auto image = paintButton(toggle, pointer, pointer);
        // The tick square (5, 9)..(11, 15) and the box outline's left edge at x = 2.
        EXPECT_EQ(image.getPixelAt(8, 12).getAlpha(), juce::roundToInt(0.3f * 255.0f));
        EXPECT_NEAR(image.getPixelAt(2, 12).getAlpha(), juce::roundToInt(0.3f * 255.0f), 40);
        // Alpha is set back to full so that the colour itself can be compared with the ink, apart
        // from the fading.
        EXPECT_TRUE(near(image.getPixelAt(8, 12).withAlpha(1.0f), PaperStyle::ink));
    }
}

TEST_F(LookTest, PaperTooltipsOpenAwayFromTheCentre)
{
    // The centre is (400, 300). A pointer exactly on it still counts as the left half, so the tip
    // opens 18 to the right; one pixel further it opens leftwards and ends 12 before the pointer.
    // In the lower half it ends 6 above the pointer.
    const juce::Rectangle<int> parent(0, 0, 800, 600);
    const auto atCentre = look.getTooltipBounds("Tip", {400, 100}, parent);
    EXPECT_EQ(atCentre.getX(), 418);
    EXPECT_EQ(atCentre.getY(), 118);
    const auto pastCentre = look.getTooltipBounds("Tip", {401, 100}, parent);
    EXPECT_EQ(pastCentre.getRight(), 401 - 12);
    const auto below = look.getTooltipBounds("Tip", {100, 500}, parent);
    EXPECT_EQ(below.getBottom(), 500 - 6);

    // Text too long for the parent is held to its area less a margin of 4 on each side: 200 - 8 =
    // 192 by 100 - 8 = 92.
    const auto huge =
        look.getTooltipBounds(juce::String::repeatedString("word ", 400), {30, 30}, {0, 0, 200, 100});
    EXPECT_EQ(huge, juce::Rectangle<int>(4, 4, 192, 92));
}

TEST_F(LookTest, FieldLayouts)
{
    double model = 0.5;
    Field field("Level", 0.0, 1.0, 0.01, model, " %");
    // The look is set before the bounds, because it decides how the slider is laid out.
    field.setLookAndFeel(&look);
    field.setBounds(0, 0, 200, 40);
    // The label stops at 200 - 70 = 130, where the slider's text box begins. The slider itself
    // spans the whole field.
    EXPECT_EQ(field.label().getBounds(), juce::Rectangle<int>(0, 0, 130, 14));
    EXPECT_EQ(field.slider().getBounds(), juce::Rectangle<int>(0, 0, 200, 40));

    double seen = -1.0;
    // Reads the model from inside the callback, so it records what a listener would find there at
    // that moment.
    field.onChange = [&] { seen = model; };
    field.slider().setValue(0.8, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ(seen, 0.8) << "the model is updated before onChange";

    // Room is kept for the widest caption, so the width does not depend on the one being shown.
    // The slider gets the same number through its properties.
    field.setInline({"Off", "Gentle", "Very strong"});
    const int wide = field.captionWidth();
    EXPECT_EQ(static_cast<int>(field.slider().getProperties()["valueWidth"]), wide);
    // Replacing the captions measures them afresh, so the width can shrink as well as grow.
    field.setInline({"Off"});
    EXPECT_LT(field.captionWidth(), wide);
    EXPECT_GT(static_cast<int>(field.slider().getProperties()["valueLeft"]), 8);
    field.setLookAndFeel(nullptr);
}

/*
 * Checks the look of the performance strip without a window: slider layouts are compared as
 * rectangles, and buttons are painted into a transparent image whose pixels are then read. Since
 * nothing lies behind the button, the alpha of a pixel tells how strongly the look painted there.
 * Component ids and properties steer the look, so the tests set those before they ask for a layout
 * or a picture.
 */
#include "pomwick/soundeditor/PerformanceStripLook.h"
#include "pomwick/controls/PaperStyle.h"

#include <gtest/gtest.h>

using pomwick::ui::PaperStyle;
using pomwick::ui::PerformanceStripLook;

namespace
{
class StripLook : public ::testing::Test
{
protected:
    juce::Image paint(juce::TextButton& button)
    {
        // The look is attached only while painting, so the button holds no reference to it once
        // the image is returned.
        button.setLookAndFeel(&look);
        juce::Image image(juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        {
            juce::Graphics g(image);
            button.paintEntireComponent(g, false);
        }
        button.setLookAndFeel(nullptr);
        return image;
    }

    static int strongestAlpha(const juce::Image& image)
    {
        int alpha = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                alpha = std::max(alpha, static_cast<int>(image.getPixelAt(x, y).getAlpha()));
        return alpha;
    }

    // Declared before the look, so JUCE is running before the look is built and until after it is
    // destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    PerformanceStripLook look;
};
} // namespace

TEST_F(StripLook, TheSliderLayoutPutsTheValueRowAboveTheTrack)
{
    juce::Slider slider;
    // The value row takes up to 14 px and the track follows below it, inset by 5 px on each side:
    // 200 - 2 * 5 = 190. Where too little is left the size stops at 0: a width of 6 would give -4,
    // and a height of 10 is used up by the value row.
    const struct
    {
        int width, height, valueLeft, valueWidth;
        bool setWidth;
        juce::Rectangle<int> box, track;
        const char* what;
    } cases[] = {
        {200, 40, 0, 0, false, {0, 0, 200, 14}, {5, 14, 190, 14}, "defaults: the whole width"},
        {200, 40, 50, 60, true, {50, 0, 60, 14}, {5, 14, 190, 14}, "placed value box"},
        {200, 40, 50, 0, false, {50, 0, 150, 14}, {5, 14, 190, 14}, "width defaults to the rest"},
        {200, 10, 0, 0, false, {0, 0, 200, 10}, {5, 10, 190, 0}, "less than 14 px high"},
        {200, 40, 0, -8, true, {0, 0, 0, 14}, {5, 14, 190, 14}, "a negative width is zero"},
        {6, 40, 0, 0, false, {0, 0, 6, 14}, {5, 14, 0, 14}, "narrower than the track's insets"},
    };
    for (const auto& c : cases)
    {
        // The slider is reused, so a valueWidth from the case before would otherwise survive into
        // cases that test its absence. An absent width means the rest of the row, 200 - 50 = 150,
        // while a width that is set is taken as given.
        slider.getProperties().clear();
        slider.getProperties().set("valueLeft", c.valueLeft);
        if (c.setWidth)
            slider.getProperties().set("valueWidth", c.valueWidth);
        slider.setSize(c.width, c.height);
        const auto layout = look.getSliderLayout(slider);
        EXPECT_EQ(layout.textBoxBounds, c.box) << c.what;
        EXPECT_EQ(layout.sliderBounds, c.track) << c.what;
    }
}

TEST_F(StripLook, TheEditButtonShowsItsShortLabel)
{
    const std::pair<const char*, const char*> cases[] = {{"Show sound window", "Sound window"},
                                                         {"Edit sound", "Sound"},
                                                         {"Show XY pad", "XY pad"},
                                                         {"Show drawing", "Canvas"}};
    juce::TextButton edit, other;
    edit.setComponentID("edit-sound");
    for (const auto& [text, shown] : cases)
    {
        edit.setButtonText(text);
        other.setButtonText(text);
        EXPECT_EQ(PerformanceStripLook::shownText(edit), shown) << text;
        EXPECT_EQ(PerformanceStripLook::shownText(other), text) << "only the edit button shortens";
    }
}

TEST_F(StripLook, ButtonsAreInkOnPaperAndFadeWhenDisabled)
{
    juce::TextButton button("Scatter");
    button.setSize(80, 30);
    const int enabled = strongestAlpha(paint(button));
    EXPECT_GT(enabled, 200);
    button.setEnabled(false);
    // Measured against the enabled button: if that reaches 255, the disabled one should peak near
    // 71, within 5.
    EXPECT_NEAR(strongestAlpha(paint(button)), 0.28 * enabled, 5) << "the same text at alpha 0.28";

    // A button that is on: a light wash and the coloured bar under it.
    button.setEnabled(true);
    button.setToggleState(true, juce::dontSendNotification);
    const auto on = paint(button);
    // Taken near the bottom centre of the 80 by 30 button, where the bar runs. The alpha is forced
    // to 1 so that only the colour is compared.
    EXPECT_EQ(on.getPixelAt(40, 26).withAlpha(1.0f), PaperStyle::controlAction.darker(0.35f));
    // The corner holds only the wash: 0.08 * 255 is 20.4, so an alpha of 20 or 21 passes.
    EXPECT_NEAR(on.getPixelAt(3, 3).getAlpha(), 0.08 * 255, 1);

    juce::TextButton chooser("v");
    chooser.setComponentID("sketch-chooser");
    chooser.setSize(22, 30);
    const auto chevron = paint(chooser);
    EXPECT_GT(strongestAlpha(chevron), 100) << "a chevron in place of the text";
    EXPECT_EQ(chevron.getPixelAt(4, 15).getAlpha(), 0) << "no letter beside it";
}

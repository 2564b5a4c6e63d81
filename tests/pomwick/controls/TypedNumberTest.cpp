/*
 * Checks how typed text becomes a number, first in the parser alone and then through the text box
 * of a slider bound to a parameter. Text that yields no number must change neither the parameter
 * nor the undo history.
 */
#include "ControlsFixture.h"

#include "pomwick/controls/SliderEditBinding.h"
#include "pomwick/controls/TypedNumber.h"

using namespace pomwick;
using pomwick::sound::Id;

TEST(TypedNumber, ReadsTheNumberATextStartsWith)
{
    // Leading spaces and anything after the number are ignored. An exponent counts only if it has
    // digits, so "1e" reads as 1, while "1e999" is too large for a double and gives nothing.
    const struct
    {
        const char* text;
        std::optional<double> number;
    } cases[] = {
        {"40", 40.0},
        {" 40 %", 40.0},
        {"-3 dB", -3.0},
        {"+2.5", 2.5},
        {".5", 0.5},
        {"1e2", 100.0},
        {"1e", 1.0},
        {"2.5e-1x", 0.25},
        {"7.", 7.0},
        {"abc", std::nullopt},
        {"%40", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"dB 3", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::leadingNumber(c.text), c.number) << c.text;
}

// Every bound slider's text box refuses text without a number and keeps its value.
TEST_F(ControlsFixture, BoundSlidersRefuseTextWithoutANumber)
{
    juce::Slider slider;
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setBounds(0, 0, 210, 40);
    ui::SliderEditBinding binding(*processor, id(Id::bodyLevel), slider);
    juce::Label* box = nullptr;
    // The slider makes its text box itself, as a child label, so it has to be searched for.
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            box = label;
    ASSERT_NE(box, nullptr);

    // Sent synchronously, so the slider has handled the text before the next line looks.
    box->setText("40", juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(value(Id::bodyLevel), 40.0f);
    const auto shown = box->getText();
    for (const char* text : {"abc", "%40", ""})
    {
        box->setText(text, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ(value(Id::bodyLevel), 40.0f) << text;
        EXPECT_EQ(box->getText(), shown) << text;
    }
    // Only the 40 is recorded; the three refused texts add no step.
    EXPECT_EQ(undoSteps(), 1);
}

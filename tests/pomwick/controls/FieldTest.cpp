/*
 * Checks a compact field with a parameter readout attached: how its height is shared out, that
 * clicking the readout selects the field, and what the field paints while open. Attaching another
 * parameter replaces the readout.
 */
#include "ControlsFixture.h"

#include "pomwick/controls/Field.h"
#include "pomwick/controls/Look.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/ParameterReadout.h"

using namespace pomwick;
using pomwick::sound::Id;

namespace
{
class FieldWithReadout : public ControlsFixture
{
protected:
    // Declared before the field, which refers to it and so must be destroyed first.
    double model = 0.0;
    ui::Look look;
    ui::Field field{"Level", 0.0, 100.0, 0.1, model, " %"};
};
} // namespace

TEST_F(FieldWithReadout, CompactFieldsShowTheReadoutBelowTheSlider)
{
    field.attachReadout(*processor, id(Id::bodyLevel));
    auto* readout = field.readout();
    ASSERT_NE(readout, nullptr);
    EXPECT_EQ(readout->title(), "Level");
    EXPECT_EQ(readout->getComponentID(), "readout-bodyLevel");
    field.compact = true;

    // The readout takes the bottom 26 pixels, from 70 - 26 = 44, and a gap of 8 leaves 36 for the
    // slider.
    field.setBounds(0, 0, 300, 70);
    EXPECT_EQ(readout->getBounds(), juce::Rectangle<int>(0, 44, 300, 26));
    EXPECT_EQ(field.slider().getBounds(), juce::Rectangle<int>(0, 0, 300, 36));
    // With less than 26 pixels the readout gets them all and the slider shrinks to nothing, never
    // to a negative height.
    field.setBounds(0, 0, 300, 20);
    EXPECT_EQ(readout->getBounds(), juce::Rectangle<int>(0, 0, 300, 20));
    EXPECT_EQ(field.slider().getHeight(), 0);

    // A click on the readout selects the Field.
    ui::Field* selected = nullptr;
    field.onSelect = [&](ui::Field* f) { selected = f; };
    readout->setBounds(0, 0, 300, 20);
    drag(*readout, {50, 10}, {});
    EXPECT_EQ(selected, &field);

    // An open compact Field frames the slider above the readout strip.
    field.setBounds(0, 0, 300, 70);
    field.open = true;
    juce::Image image(juce::Image::ARGB, 300, 70, true);
    {
        juce::Graphics g(image);
        // Calling paint directly draws the field without its children, so these pixels are its
        // own.
        field.paint(g);
    }
    EXPECT_EQ(image.getPixelAt(150, 20), ui::PaperStyle::selected);
    EXPECT_EQ(image.getPixelAt(150, 45).getAlpha(), 0);

    field.attachReadout(*processor, id(Id::bodySustain));
    EXPECT_NE(field.readout(), readout);
    // The count stays at three because the old readout is removed when the new one is added.
    EXPECT_EQ(field.getNumChildComponents(), 3);
}

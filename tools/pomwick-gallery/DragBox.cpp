/*
 * Passes mouse events to a ValueInteraction and paints the resulting value as a bar with a
 * frequency and a gesture count. The interaction was given this box as its parameter, so it reads
 * and changes the value through the IValueParameter methods, and setValueNormalized() then
 * triggers the repaint.
 */
#include "DragBox.h"

#include "ovk/ui/Fonts.h"
#include "ovk/ui/adapters/ModifierKeysAdapter.h"

namespace pomwick::gallery
{
namespace
{
ovk::ui::interaction::InteractionPolicy resetPolicy()
{
    ovk::ui::interaction::InteractionPolicy policy;
    policy.kind = ovk::ui::interaction::InteractionPolicy::reset;
    policy.resetVariant = ovk::ui::interaction::ParameterReset{};
    return policy;
}

ovk::ui::kernel::FormatSpec frequency()
{
    ovk::ui::kernel::FormatSpec spec;
    spec.unit = ovk::ui::kernel::UnitKind::frequency;
    return spec;
}
} // namespace

DragBox::DragBox() : interaction(*this, resetPolicy(), frequency(), {})
{
    setTooltip("Drag up or down; Ctrl drags four times as fast; double-click resets.");
}

ovk::ui::kernel::ModSet DragBox::modsOf(const juce::MouseEvent& e)
{
    return ovk::ui::adapters::modSetOf(e.mods);
}

void DragBox::setValueNormalized(float v)
{
    // Both the bar and the text are computed from value in paint(), so storing it and repainting
    // is enough.
    value = v;
    repaint();
}

void DragBox::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced(1.0f);
    g.setColour(juce::Colour(0xff1e293b));
    g.fillRoundedRectangle(area, 4.0f);
    g.setColour(juce::Colour(0xfff6c344));
    // Trimming from the top makes the bar grow upwards: a value of 0.25 cuts 75% of the height
    // away.
    g.fillRoundedRectangle(area.withTrimmedTop(area.getHeight() * (1.0f - value)).reduced(3.0f), 3.0f);
    g.setColour(juce::Colour(0xffe2e8f0));
    g.setFont(ov::Fonts::title(14.0f));
    // The starting value 0.5 reads 632.5 Hz, from 20 * 1000^0.5.
    g.drawText(juce::String(convertToReal(value), 1) + " Hz", getLocalBounds().removeFromTop(24),
               juce::Justification::centred);
    g.setFont(ov::Fonts::caption(11.0f));
    g.drawText(juce::String(gestures) + " gestures", getLocalBounds().removeFromBottom(20),
               juce::Justification::centred);
}

void DragBox::mouseDown(const juce::MouseEvent& e)
{
    interaction.pointerDown(modsOf(e), false);
}

void DragBox::mouseDrag(const juce::MouseEvent& e)
{
    // Screen y grows downwards, so the sign is turned: 10 pixels up arrives as +10. The distance
    // counts from the start of the drag, not from the previous event.
    interaction.pointerDrag(-e.getDistanceFromDragStartY(), modsOf(e));
}

void DragBox::mouseUp(const juce::MouseEvent&)
{
    interaction.pointerUp();
}

void DragBox::mouseDoubleClick(const juce::MouseEvent& e)
{
    // The second argument, true here and false in mouseDown(), marks the press as a double-click.
    interaction.pointerDown(modsOf(e), true);
}
} // namespace pomwick::gallery

/*
 * Keeps one normalised value and shows it as a frequency on a logarithmic scale. The parameter
 * interface is inherited privately, so outside code cannot change the value through the box, while
 * the interaction member receives it from the constructor.
 */
#pragma once

#include "ovk/ui/interaction/ValueInteraction.h"
#include "ovk/ui/kernel/ReadoutValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace pomwick::gallery
{
// A value box driven by the toolkit's drag gesture: drag vertically (Ctrl for coarse steps),
// double-click to reset. It counts the gestures it saw.
class DragBox : public juce::Component,
                public juce::SettableTooltipClient,
                private ovk::ui::kernel::IValueParameter
{
public:
    DragBox();

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

private:
    // Counted at the start of a gesture; the new number shows at the next repaint.
    void beginGesture() override { ++gestures; }
    void setValueNormalized(float v) override;
    void endGesture() override {}
    float getDefaultValueNormalized() const override { return 0.5f; }
    float getValueNormalized() const override { return value; }
    // Equal steps of v multiply the frequency equally: 0 gives 20, 0.5 about 632.5 and 1 gives
    // 20000.
    double convertToReal(float v) const override { return 20.0 * std::pow(1000.0, static_cast<double>(v)); }
    float convertToNormalized(double real) const override
    {
        // The inverse of convertToReal(): 200 gives log(10) / log(1000), about 0.333. The
        // logarithm needs real above zero.
        return static_cast<float>(std::log(real / 20.0) / std::log(1000.0));
    }

    static ovk::ui::kernel::ModSet modsOf(const juce::MouseEvent& e);

    float value = 0.5f;
    int gestures = 0;
    // Declared last, so value and gestures are already initialised when its constructor receives
    // this box.
    ovk::ui::interaction::ValueInteraction interaction;
};
} // namespace pomwick::gallery

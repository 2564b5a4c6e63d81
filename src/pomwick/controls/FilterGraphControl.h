#pragma once

#include "pomwick/controls/UiEditTransaction.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

class PomwickProcessor;

namespace pomwick::ui
{
// The transparent layer over the Wave filter's response plot carrying one wooden handle: across
// sets the cutoff (the plot's frequency axis), up and down the resonance (drawn at its peak gain,
// 20 * log10(Q) dB, on the plot's level axis). Drags, arrow steps and resets are one UI edit each.
class FilterGraphControl : public juce::Component, public juce::SettableTooltipClient
{
public:
    enum class Axis
    {
        cutoff = 0,
        resonance = 1
    };

    explicit FilterGraphControl(PomwickProcessor& processor);
    ~FilterGraphControl() override;

    // The axis a drag moves along or an arrow key steps.
    std::function<void(Axis)> onAxis;
    // Asks for typed entry of the axis's parameter.
    std::function<void(Axis)> onExactEntry;
    // After the filter values were changed or restored here.
    std::function<void()> onChange;

    // Both parameters back to their defaults, as one undo step.
    void resetParameters();
    // Previews both parameters from a normalised position inside the open edit.
    void apply(double x, double y);
    // The normalised handle position the parameters give.
    juce::Point<double> position() const;
    bool isDragging() const { return dragEdit.has_value(); }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusLost(FocusChangeType cause) override;

private:
    void cancel(bool notify = true);
    void finish();
    void showMenu();

    PomwickProcessor& processor;
    std::optional<UiEditTransaction> dragEdit;
    juce::Point<int> dragSize;
    juce::Point<float> lastPosition;
    juce::Point<double> dragPosition;
};
} // namespace pomwick::ui

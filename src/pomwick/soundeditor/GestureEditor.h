#pragma once

#include "pomwick/controls/UiEditTransaction.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class PomwickProcessor;

namespace pomwick::ui
{
class ComboEditBinding;
class ParameterReadout;
class SliderEditBinding;
class WorkshopOptions;

// The Sketch page's "XY mapping" view: which assignment applies, whether the pad follows the
// sketch or a held point, where each axis goes and how deeply, and the pad itself. A press or drag
// on the pad is one UI edit that also switches the input to "Play XY"; each arrow key is one.
class GestureEditor : public juce::Component
{
public:
    explicit GestureEditor(PomwickProcessor& processor);
    ~GestureEditor() override;

    // The enabling rules, the depth tooltips and the crosshair, from the current parameters.
    void refresh();

    // A pad point (percent) within a plot from a pointer position, clamped to the plot.
    static juce::Point<float> padValue(juce::Rectangle<float> plot, juce::Point<float> pointer);
    static juce::Point<float> padPoint(juce::Rectangle<float> plot, float xPercent, float yPercent);
    static juce::String depthHelp(float target);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

    std::function<void(const char* parameterId, bool exactEntry)> onParameterFocus;
    std::function<void()> onShowTexture;

    bool page = false; // false while "XY mapping" is the lit tab

    juce::Rectangle<float> plot() const;
    juce::ComboBox& targetBox(bool y) { return y ? yTargetBox : xTargetBox; }
    juce::Slider& depthSlider(bool y) { return y ? yDepthSlider : xDepthSlider; }
    juce::Slider& toneSlider(bool utility) { return sliders[utility ? 4 : 3]; }
    WorkshopOptions& more() { return *options; }
    bool dragging() const { return dragEdit.has_value(); }

private:
    void cancelDrag();
    void previewPointer(juce::Point<float> pointer);

    PomwickProcessor& processor;
    juce::Rectangle<int> area;
    std::unique_ptr<WorkshopOptions> options;
    std::array<std::unique_ptr<ParameterReadout>, 5> readouts;
    std::unique_ptr<ParameterReadout> xDepthReadout, yDepthReadout;
    juce::TextButton mappingTab, textureTab;
    std::optional<UiEditTransaction> dragEdit;
    juce::ComboBox assignmentBox, inputBox, xTargetBox, yTargetBox;
    juce::Slider xDepthSlider, yDepthSlider;
    // "Amount", "X position", "Y position", "Wave tone depth", "Utility tone depth".
    std::array<juce::Slider, 5> sliders;
    std::array<juce::Label, 11> labels;
    std::array<std::unique_ptr<SliderEditBinding>, 7> sliderBindings;
    std::array<std::unique_ptr<ComboEditBinding>, 4> comboBindings;
};
} // namespace pomwick::ui

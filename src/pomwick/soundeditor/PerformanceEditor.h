#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class PomwickProcessor;

namespace pomwick::ui
{
class ComboEditBinding;
class ParameterReadout;
class SliderEditBinding;
class WorkshopHandles;
class WorkshopOptions;

// The sound panel's Play page: note mode and glide ("Note behavior", with an illustrative glide
// curve and a glide handle) and the controller responses ("Performance controls": velocity and
// pressure to the Wave filter, mod-wheel vibrato, expression, key tracking). Every change is a UI
// edit through a binding, readout or the handle.
class PerformanceEditor : public juce::Component
{
public:
    explicit PerformanceEditor(PomwickProcessor& processor);
    ~PerformanceEditor() override;

    static constexpr std::array<const char*, 6> ids{"bodyKeyTracking", "bodyVelocityCutoff",
                                                    "pressureCutoff",  "wheelVibrato",
                                                    "wheelRate",       "expressionDepth"};
    // Where each slider's label sits among the eight cells of the controls grid.
    static constexpr std::array<int, 6> cells{0, 1, 3, 4, 5, 6};

    void showSection(bool noteBehavior);
    // The glide handle: at the end of the ramp on the 0..750 ms axis, at C4's height.
    static juce::Point<float> glideHandle(float glideMs);
    static float glideAfter(float glideMs, float dx);

    void paint(juce::Graphics& g) override;
    void resized() override;

    std::function<void(const char* parameterId, bool exactEntry)> onParameterFocus;

    bool page = true; // "Note behavior"; false for "Performance controls"

    juce::Slider& slider(std::size_t i) { return sliders[i]; }
    ParameterReadout& readout(std::size_t i) { return *readouts[i]; }
    ParameterReadout& glide() { return *glideReadout; }
    WorkshopHandles& handleOverlay() { return *handles; }
    WorkshopOptions& more() { return *options; }

private:
    PomwickProcessor& processor;
    std::array<juce::Slider, 6> sliders;
    juce::ComboBox pressureBox, wheelPhaseBox, noteModeBox;
    juce::Slider glideSlider;
    std::array<std::unique_ptr<ParameterReadout>, 6> readouts;
    std::unique_ptr<ParameterReadout> glideReadout;
    std::unique_ptr<WorkshopOptions> options;
    std::unique_ptr<WorkshopHandles> handles;
    juce::TextButton noteTab, controlsTab;
    std::array<juce::Label, 10> labels;
    std::array<std::unique_ptr<SliderEditBinding>, 7> sliderBindings;
    std::array<std::unique_ptr<ComboEditBinding>, 3> comboBindings;
};
} // namespace pomwick::ui

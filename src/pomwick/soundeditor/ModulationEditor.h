#pragma once

#include "pomwick/model/ModulationParameters.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class PomwickProcessor;

namespace pomwick::ui
{
class ButtonEditBinding;
class ComboEditBinding;
class EnvelopeGraph;
class ParameterReadout;
class WorkshopHandles;
class WorkshopOptions;

// The sound panel's Mod page: the two LFOs (a cycle of the shape with its phase handle, the
// switch, shape and rate, and a "Timing" drop-down), the modulation envelope and the four routes.
// Each of the 33 modulation parameters has a slot: a switch, a choice box, a readout, or none when
// a graph or handle edits it. Every change is a UI edit through a binding, readout or handle.
class ModulationEditor : public juce::Component
{
public:
    explicit ModulationEditor(PomwickProcessor& processor);
    ~ModulationEditor() override;

    static constexpr std::size_t slotCount = 33;
    enum class Kind
    {
        value,
        choice,
        toggle
    };

    void showView(int view);
    void refresh();

    void paint(juce::Graphics& g) override;
    void resized() override;

    std::function<void(const char* parameterId, bool exactEntry)> onParameterFocus;

    int view = 0; // 0 LFO 1, 1 LFO 2, 2 Mod envelope, 3 Routes
    ModulationParameters modulation;

    // The slot's control, or none when the slot has none of that kind.
    juce::ToggleButton* toggle(std::size_t slot) const { return toggles[slot].get(); }
    juce::ComboBox* box(std::size_t slot) const { return boxes[slot].get(); }
    ParameterReadout* readout(std::size_t slot) const { return readouts[slot].get(); }
    WorkshopOptions& timing(int lfo) const { return *options[static_cast<std::size_t>(lfo)]; }
    WorkshopHandles& handleOverlay() { return *handles; }
    EnvelopeGraph& envelopeGraph() { return *envelope; }

    // The route row's slots: source, target, depth.
    static constexpr std::size_t routeSlot(int route) { return 21 + 3 * static_cast<std::size_t>(route - 1); }
    // The heights of the route rows at a page height.
    static int routeRowHeight(int pageHeight);

private:
    void choices(std::size_t slot, std::initializer_list<const char*> items);
    void switchSlot(std::size_t slot, const char* text);
    void valueSlot(std::size_t slot, const char* title, const char* unit);
    const char* parameterOf(std::size_t slot) const;
    void layoutLfoRow(int base);
    void layoutRoutes();
    // The drawn cycle of the shown LFO, made again only when the LFO or the plot changes.
    void updateCurve();

    PomwickProcessor& processor;
    std::array<juce::TextButton, 4> viewButtons;
    std::array<Kind, slotCount> kinds{};
    std::array<std::unique_ptr<juce::ToggleButton>, slotCount> toggles;
    std::array<std::unique_ptr<juce::ComboBox>, slotCount> boxes;
    std::array<std::unique_ptr<ParameterReadout>, slotCount> readouts;
    std::array<std::unique_ptr<WorkshopOptions>, 2> options;
    std::unique_ptr<EnvelopeGraph> envelope;
    std::unique_ptr<WorkshopHandles> handles;
    std::vector<std::unique_ptr<ButtonEditBinding>> buttonBindings;
    std::vector<std::unique_ptr<ComboEditBinding>> comboBindings;
    juce::Rectangle<int> area;
    struct Curve
    {
        LfoParameters lfo;
        juce::Rectangle<float> plot;
        juce::Path path;
        bool valid = false;
    };
    Curve curve;
};
} // namespace pomwick::ui

/*
 * Holds the controls of one page next to the edit bindings that tie them to the live processor.
 * Members are destroyed in reverse order, and the declarations depend on it: bindings come after
 * the controls they were built on and go first, while the look comes before the controls and goes
 * after them.
 */
#pragma once

#include "LiveInstrument.h"

#include "pomwick/controls/BodySourceEditBinding.h"
#include "pomwick/controls/ButtonEditBinding.h"
#include "pomwick/controls/ComboEditBinding.h"
#include "pomwick/controls/Field.h"
#include "pomwick/controls/Look.h"
#include "pomwick/controls/NoiseColorEditBinding.h"
#include "pomwick/controls/ParameterReadout.h"
#include "pomwick/controls/SliderEditBinding.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>
#include <vector>

namespace pomwick::gallery
{
// The controls kit bound to the live processor: Fields with sliders and readouts, the toggle and
// combo bindings, the button styles, undo and redo, and a keyboard to play what they change.
class ControlsPage : public juce::Component, private juce::Timer
{
public:
    explicit ControlsPage(LiveInstrument& instrument);
    ~ControlsPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    // Defined only in the .cpp. The vector of unique_ptr below needs the full type to delete it,
    // so the page's destructor has to be defined there too.
    struct BoundField;

    void timerCallback() override;
    void addField(const char* label, sound::Id id, double& model);

    // Not owned: whoever creates the page keeps the instrument alive until the page is gone.
    LiveInstrument& live;
    ui::Look look;
    std::vector<double> models;
    std::vector<std::unique_ptr<BoundField>> fields;
    std::vector<std::unique_ptr<ui::ParameterReadout>> readouts;

    juce::ToggleButton loop{"Object loop"};
    juce::ToggleButton chalkToggle{"Chalk surface"};
    juce::ComboBox routeTarget;
    juce::ComboBox waveSource;
    juce::ComboBox noiseColour;
    std::unique_ptr<ui::ButtonEditBinding> loopBinding;
    std::unique_ptr<ui::ComboEditBinding> routeBinding;
    std::unique_ptr<ui::BodySourceEditBinding> waveBinding;
    std::unique_ptr<ui::NoiseColorEditBinding> noiseBinding;

    juce::TextButton tabWave{"Wave"};
    juce::TextButton tabObject{"Object"};
    juce::TextButton section{"Filter"};
    juce::TextButton plain{"Plain"};
    juce::TextButton undo{"Undo"};
    juce::TextButton redo{"Redo"};
    juce::Label status;
    // Built on the instrument's keyboard state, so clicked notes reach the instrument through its
    // listener.
    juce::MidiKeyboardComponent keys;
};
} // namespace pomwick::gallery

#pragma once

#include "LiveInstrument.h"

#include "pomwick/controls/BodyFilterReadout.h"
#include "pomwick/controls/ButtonEditBinding.h"
#include "pomwick/controls/EditorParameterFocus.h"
#include "pomwick/controls/EnvelopeGraph.h"
#include "pomwick/controls/FilterGraphControl.h"
#include "pomwick/controls/Look.h"
#include "pomwick/controls/SampleShapeGraph.h"
#include "pomwick/controls/SliderEditBinding.h"
#include "pomwick/controls/WorkshopOptions.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

namespace pomwick::gallery
{
// The sound editor's graphs bound to the live instrument: the Wave envelope, the Wave filter with
// its readouts, the object sample's seam and tuning, a level handle and the active-parameter area.
// A held note keeps sounding, so dragging a handle is heard.
class WorkshopPage : public juce::Component, private juce::Timer
{
public:
    explicit WorkshopPage(LiveInstrument& instrument);
    ~WorkshopPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    void focusOn(const char* parameterId, bool exactEntry);
    void hold(bool on);

    LiveInstrument& live;
    ui::Look look;
    ui::EnvelopeGraph envelope;
    ui::SampleShapeGraph seam;
    ui::SampleShapeGraph tuning;
    juce::Component filterArea;
    ui::FilterGraphControl filter;
    juce::Slider cutoffKnob;
    juce::Slider resonanceKnob;
    std::unique_ptr<ui::SliderEditBinding> cutoffBinding;
    std::unique_ptr<ui::SliderEditBinding> resonanceBinding;
    ui::BodyFilterReadout filterReadout;
    juce::Component levelArea;
    std::unique_ptr<ui::WorkshopHandles> level;
    ui::EditorParameterFocus focus;

    juce::TextButton waveTab{"Wave"};
    juce::TextButton objectTab{"Object"};
    juce::ToggleButton filterOn{"Wave filter"};
    juce::ToggleButton loopOn{"Object loop"};
    juce::ToggleButton softSeam{"Soft seam"};
    juce::ToggleButton holdNote{"Hold a note"};
    std::unique_ptr<ui::ButtonEditBinding> filterBinding;
    std::unique_ptr<ui::ButtonEditBinding> loopBinding;
    std::unique_ptr<ui::ButtonEditBinding> softBinding;
    ui::WorkshopOptions options;
    juce::TextButton undo{"Undo"};
    juce::TextButton redo{"Redo"};
    juce::MidiKeyboardComponent keys;
    float shownCutoff = -1.0f, shownResonance = -1.0f, shownFilter = -1.0f;
};
} // namespace pomwick::gallery

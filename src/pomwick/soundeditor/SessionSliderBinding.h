#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>

class PomwickProcessor;

namespace pomwick::ui
{
// Ties a slider to the master trim through session edits, which never enter the undo history: a drag
// (or a click, wheel step, typed value or reset) is one session edit; a session edit that another
// change superseded is not forced, and the slider returns to the trim's value.
class SessionSliderBinding : private juce::Slider::Listener
{
public:
    SessionSliderBinding(PomwickProcessor& processor, juce::Slider& slider);
    ~SessionSliderBinding() override;

    SessionSliderBinding(const SessionSliderBinding&) = delete;
    SessionSliderBinding& operator=(const SessionSliderBinding&) = delete;

    bool isEditing() const { return editOpen; }

private:
    void sliderValueChanged(juce::Slider*) override;
    void sliderDragStarted(juce::Slider*) override;
    void sliderDragEnded(juce::Slider*) override;

    void showParameter(float value);
    double parameterValue() const;

    PomwickProcessor& processor;
    juce::Slider& slider;
    juce::RangedAudioParameter* parameter;
    bool ignoreCallbacks = false;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    std::uint64_t editId = 0;
    bool editOpen = false;
};
} // namespace pomwick::ui

#pragma once

#include "pomwick/controls/UiEditTransaction.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

class PomwickProcessor;

namespace pomwick::ui
{
// Ties a slider to a parameter: every drag, click, wheel step or reset the slider brackets is one UI
// edit (so at most one undo step); any other value change is a one-shot edit; the parameter's
// changes from anywhere show in the slider at once. The parameter ID must outlive the binding.
class SliderEditBinding : private juce::Slider::Listener
{
public:
    SliderEditBinding(PomwickProcessor& processor, const char* parameterId, juce::Slider& slider);
    ~SliderEditBinding() override;

    SliderEditBinding(const SliderEditBinding&) = delete;
    SliderEditBinding& operator=(const SliderEditBinding&) = delete;

    // Called right after the binding opens an edit, and after each preview the processor accepted;
    // an owner may write further parameters inside the same edit.
    std::function<void(UiEditTransaction&)> onBegin;
    std::function<void(UiEditTransaction&)> onPreview;

    bool isEditing() const { return edit.has_value(); }

private:
    void sliderValueChanged(juce::Slider*) override;
    void sliderDragStarted(juce::Slider*) override;
    void sliderDragEnded(juce::Slider*) override;

    void showParameter();
    void preview();

    PomwickProcessor& processor;
    juce::Slider& slider;
    const char* parameterId;
    juce::RangedAudioParameter* parameter;
    bool updating = false;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    std::optional<UiEditTransaction> edit;
};
} // namespace pomwick::ui

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <memory>

class PomwickProcessor;

namespace pomwick::ui
{
class ParameterReadout;

// The sound editor's labelled value control: a handwritten label and a horizontal slider with its
// text box, bound to a double the owner keeps. It can carry a parameter readout (compact Fields show
// only the readout until opened) or inline captions beside the slider.
class Field : public juce::Component
{
public:
    // `value` must outlive the Field.
    Field(const juce::String& label, double minimum, double maximum, double step, double& value,
          const juce::String& suffix);
    ~Field() override;

    void attachReadout(PomwickProcessor& processor, const char* parameterId);
    void setInline(std::initializer_list<juce::String> captions);

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::Slider& slider() { return valueSlider; }
    juce::Label& label() { return nameLabel; }
    ParameterReadout* readout() const { return valueReadout.get(); }
    int captionWidth() const { return captionWidthPixels; }

    std::function<void(Field*)> onSelect;
    std::function<void()> onChange;
    bool compact = false;
    bool open = false;

    // The strip below an open compact Field's frame where its readout sits.
    static constexpr int readoutStrip = 29;

private:
    std::unique_ptr<ParameterReadout> valueReadout;
    int captionWidthPixels = 0;
    juce::Label nameLabel;
    juce::Slider valueSlider;
};
} // namespace pomwick::ui

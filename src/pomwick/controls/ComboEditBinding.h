#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class PomwickProcessor;

namespace pomwick::ui
{
// Ties a combo box to a choice parameter: item index i of n stands for the normalised value i/(n-1).
// Each choice is one UI edit. The box's own onChange moves into the binding, runs after every change
// the parameter shows, and is given back when the binding goes.
class ComboEditBinding
{
public:
    ComboEditBinding(PomwickProcessor& processor, const char* parameterId, juce::ComboBox& box);
    ~ComboEditBinding();

    ComboEditBinding(const ComboEditBinding&) = delete;
    ComboEditBinding& operator=(const ComboEditBinding&) = delete;

    // The item index that shows a normalised value in a box of n items.
    static int indexFor(float normalised, int itemCount);

private:
    void changed();
    void showParameter();

    PomwickProcessor& processor;
    juce::ComboBox& box;
    const char* parameterId;
    juce::RangedAudioParameter* parameter;
    std::function<void()> previousOnChange;
    std::unique_ptr<juce::ParameterAttachment> attachment;
};
} // namespace pomwick::ui

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

class PomwickProcessor;

namespace pomwick::ui
{
// Ties the Wave-source combo box (item ids 1..17 of BodySourceChoice) to the seven Wave-source
// parameters: a choice writes all seven as one UI edit; any change of them selects the item that
// shows them, or puts an older sound's caption in the box when its item is not offered.
class BodySourceEditBinding
{
public:
    BodySourceEditBinding(PomwickProcessor& processor, juce::ComboBox& box);
    ~BodySourceEditBinding();

    BodySourceEditBinding(const BodySourceEditBinding&) = delete;
    BodySourceEditBinding& operator=(const BodySourceEditBinding&) = delete;

private:
    void changed();
    void project();

    PomwickProcessor& processor;
    juce::ComboBox& box;
    std::array<juce::RangedAudioParameter*, 7> parameters{};
    std::function<void()> previousOnChange;
    std::array<std::unique_ptr<juce::ParameterAttachment>, 7> attachments;
};
} // namespace pomwick::ui

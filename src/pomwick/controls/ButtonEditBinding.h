#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class PomwickProcessor;

namespace pomwick::ui
{
// Ties a toggle button to an on/off parameter: each click is one UI edit writing the button's state.
// The button's own onClick moves into the binding, runs after every change the parameter shows, and
// is given back when the binding goes.
class ButtonEditBinding
{
public:
    ButtonEditBinding(PomwickProcessor& processor, const char* parameterId, juce::Button& button);
    ~ButtonEditBinding();

    ButtonEditBinding(const ButtonEditBinding&) = delete;
    ButtonEditBinding& operator=(const ButtonEditBinding&) = delete;

private:
    void clicked();
    void showParameter();

    PomwickProcessor& processor;
    juce::Button& button;
    const char* parameterId;
    juce::RangedAudioParameter* parameter;
    std::function<void()> previousOnClick;
    std::unique_ptr<juce::ParameterAttachment> attachment;
};
} // namespace pomwick::ui

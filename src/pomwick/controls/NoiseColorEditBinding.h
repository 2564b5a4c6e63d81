#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class PomwickProcessor;

namespace pomwick::ui
{
// Ties a White (1) / Pink (2) / Brown (3) combo box to a noise colour flag and a brown flag, each
// choice one UI edit. The brown flag is switched on before and off after the colour is written.
class NoiseColorEditBinding
{
public:
    NoiseColorEditBinding(PomwickProcessor& processor, juce::ComboBox& box, const char* colourParameterId,
                          const char* brownParameterId);
    ~NoiseColorEditBinding();

    NoiseColorEditBinding(const NoiseColorEditBinding&) = delete;
    NoiseColorEditBinding& operator=(const NoiseColorEditBinding&) = delete;

private:
    void changed();
    void project();

    PomwickProcessor& processor;
    juce::ComboBox& box;
    const char* colourId;
    const char* brownId;
    juce::RangedAudioParameter* colour;
    juce::RangedAudioParameter* brown;
    std::function<void()> previousOnChange;
    std::unique_ptr<juce::ParameterAttachment> colourAttachment;
    std::unique_ptr<juce::ParameterAttachment> brownAttachment;
};
} // namespace pomwick::ui

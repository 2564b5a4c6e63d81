#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class PomwickProcessor;

namespace ovk::ui
{
class EditorPreferences;
}

// The instrument's window. For now a plain card with the product name; the scene and the sound
// editor take its place.
class PomwickEditor : public juce::AudioProcessorEditor
{
public:
    // The editor's only factory.
    static std::unique_ptr<PomwickEditor> forUser(PomwickProcessor& processor,
                                                  std::shared_ptr<ovk::ui::EditorPreferences> preferences);

    ~PomwickEditor() override;

    void paint(juce::Graphics& g) override;

private:
    PomwickEditor(PomwickProcessor& processor, std::shared_ptr<ovk::ui::EditorPreferences> preferences);

    PomwickProcessor& processor;
    std::shared_ptr<ovk::ui::EditorPreferences> preferences;
};

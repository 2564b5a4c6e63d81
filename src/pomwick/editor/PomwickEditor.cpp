#include "pomwick/editor/PomwickEditor.h"

#include "ovk/ui/preferences/EditorPreferences.h"
#include "pomwick/core/PomwickProcessor.h"

std::unique_ptr<PomwickEditor> PomwickEditor::forUser(PomwickProcessor& processor,
                                                      std::shared_ptr<ovk::ui::EditorPreferences> preferences)
{
    return std::unique_ptr<PomwickEditor>(new PomwickEditor(processor, std::move(preferences)));
}

PomwickEditor::PomwickEditor(PomwickProcessor& p, std::shared_ptr<ovk::ui::EditorPreferences> prefs)
    : juce::AudioProcessorEditor(p),
      processor(p),
      preferences(std::move(prefs))
{
    setSize(1180, 640);
}

PomwickEditor::~PomwickEditor() = default;

void PomwickEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xfff4efe4));
    g.setColour(juce::Colour(0xff2b2a28));
    g.setFont(juce::Font(42.0f));
    g.drawFittedText(processor.getName(), getLocalBounds(), juce::Justification::centred, 1);
}

#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace pomwick::stage
{
class PaperStageView;
}

namespace pomwick::ui
{
class InterfacePreferences;

// The settings menu's artwork items: applies a skin on the stage, keeps the choice in the
// preferences and says in the notice what did not work.
class ArtworkChoice
{
public:
    ArtworkChoice(stage::PaperStageView& view, InterfacePreferences& preferences,
                  std::function<void(const juce::String&)> notice);

    // Keeps `manifest` as the choice; always true.
    bool keep(const juce::String& manifest);
    // Whether the built-in skin `id` was applied.
    bool loadBuiltIn(const juce::String& id);
    // Whether the default artwork was applied.
    bool restoreBundled();

private:
    stage::PaperStageView& view;
    InterfacePreferences& preferences;
    std::function<void(const juce::String&)> notice;
};
} // namespace pomwick::ui

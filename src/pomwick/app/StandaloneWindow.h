#pragma once

#include "pomwick/app/StandaloneHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace pomwick::app
{
// The application's window: the processor's editor in a desktop window whose title bar has an
// "Options" button (the Audio/MIDI settings, saving and loading the state to a file, the default
// state). The window follows the editor's size (it is the window's content) and asks the editor's
// own limits when the user resizes it; its place is kept in the settings ("windowX", "windowY").
class StandaloneWindow final : public juce::DocumentWindow
{
public:
    StandaloneWindow(const juce::String& title, juce::Colour background, StandaloneHolder& holder,
                     juce::PropertySet& settings);
    ~StandaloneWindow() override;

    juce::AudioProcessorEditor* editor() const;
    // Lets go of the editor, for a new processor; `showEditor` makes the new processor's.
    void dropEditor();
    void showEditor();

    // Asked before the processor is reset to its default state (from the Options menu), and after.
    std::function<void()> beforeReset, afterReset;

    void closeButtonPressed() override;
    void resized() override;

private:
    enum OptionsItem
    {
        audioSettings = 1,
        saveState,
        loadState,
        defaultState
    };
    void showOptions();
    void choose(int item);

    // The window's size limits are the editor's plus the window's frame and title bar.
    struct EditorLimits final : public juce::ComponentBoundsConstrainer
    {
        explicit EditorLimits(StandaloneWindow& w) : window(w) {}
        void checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                         const juce::Rectangle<int>& limits, bool top, bool left, bool bottom,
                         bool right) override;
        StandaloneWindow& window;
    };

    StandaloneHolder& holder;
    juce::PropertySet& settings;
    juce::TextButton optionsButton{"Options"};
    EditorLimits limits{*this};
};
} // namespace pomwick::app

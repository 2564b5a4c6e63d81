#pragma once

#include "pomwick/editor/AuthorAboutOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace pomwick::ui
{
// The editor's About card: made on first use and then only shown and hidden over the whole editor.
// It takes the keyboard focus while shown and gives it back to the control that had it (the editor
// when that control is gone); `changed` runs after every show and hide.
class AboutCard
{
public:
    AboutCard(juce::Component& editor, std::function<void()> changed);
    ~AboutCard();

    void setVisible(bool visible);
    bool isVisible() const { return overlay != nullptr && overlay->isVisible(); }

    // Keeps the card over the whole editor (and in front while shown).
    void layout();
    // While shown, takes the focus back to its Close button when the focus is outside the card (the
    // window got the focus back from the menu that opened the card, and gave it to the control that
    // had it before).
    void keepFocus();
    // The card's outline in editor coordinates while it shows.
    juce::RectangleList<int> cutout() const;

    AuthorAboutOverlay* card() const { return overlay.get(); }

private:
    juce::Component& editor;
    std::function<void()> changed;
    std::unique_ptr<AuthorAboutOverlay> overlay;
    juce::WeakReference<juce::Component> focusBefore;
};
} // namespace pomwick::ui

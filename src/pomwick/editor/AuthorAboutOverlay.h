#pragma once

#include "pomwick/editor/AboutActionButton.h"
#include "pomwick/editor/AuthorAboutInfo.h"
#include "pomwick/editor/AuthorAboutPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace pomwick::ui
{
// The About card as a modal overlay over the whole editor: it dims everything, shows the paper card
// and closes with its button, Escape or a click beside the card. No key leaves it; Tab moves between
// its two buttons.
class AuthorAboutOverlay : public juce::Component
{
public:
    explicit AuthorAboutOverlay(AuthorAboutInfo info, AuthorAboutPanel::Opener openUrl = {});
    ~AuthorAboutOverlay() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

    // The card's outline, for the stage to leave to the ordinary components.
    juce::RectangleList<int> cardCutout() const;
    juce::Rectangle<int> cardBounds() const;

    AboutActionButton& closeButton() { return close; }
    AuthorAboutPanel& panel() { return content; }

    std::function<void()> onClose;

private:
    void requestClose();

    AuthorAboutInfo shown;
    AboutActionButton close;
    AuthorAboutPanel content;
};
} // namespace pomwick::ui

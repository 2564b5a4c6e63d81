#pragma once

#include "pomwick/editor/AboutActionButton.h"
#include "pomwick/editor/AuthorAboutInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace pomwick::ui
{
// The About card's content: the product's name, version and credit, and the optional support link
// with a line that says how opening it went.
class AuthorAboutPanel : public juce::Component
{
public:
    using Opener = std::function<bool(const juce::URL&)>;

    // An empty opener is replaced by the desktop's browser opener.
    AuthorAboutPanel(AuthorAboutInfo info, Opener openUrl = {});
    ~AuthorAboutPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    AboutActionButton& supportButton() { return support; }
    const juce::String& statusText() const { return status; }

    // Starts the desktop's opener on the address, given as one argument (no shell); true when it
    // started.
    static bool openInBrowser(const juce::URL& url);

private:
    void openSupport();

    AboutActionButton support;
    AuthorAboutInfo shown;
    Opener openUrl;
    juce::String status;
};
} // namespace pomwick::ui

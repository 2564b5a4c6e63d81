#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace pomwick::ui
{
// The editor's file chooser window in the paper look: a file browser that opens in a given folder,
// in a window of its own. `done` gets the chosen file, or an empty one when it was cancelled; it
// runs at most once, never after the chooser is gone.
class PaperFileChooser
{
public:
    PaperFileChooser(const juce::String& title, bool save, const juce::File& folder,
                     const juce::String& patterns, std::function<void(const juce::File&)> done);
    ~PaperFileChooser();

    // Shows the window, centred on the main display, as a modal window.
    void launch();

    juce::FileChooserDialogBox& window() { return box; }
    juce::FileBrowserComponent& browser() { return files; }

private:
    void finished(int result);

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent files;
    juce::FileChooserDialogBox box;
    std::function<void(const juce::File&)> done;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
} // namespace pomwick::ui

/*
 * Wraps a JUCE file browser in a modal dialog and passes its result to a callback. After launch
 * the modal callback leads to `finished`, which hides the window and reports once. A weak token
 * lets a callback that arrives after destruction do nothing.
 */
#include "pomwick/editor/PaperFileChooser.h"

#include "pomwick/controls/PaperDialogLook.h"
#include "pomwick/controls/PaperStyle.h"

namespace pomwick::ui
{
namespace
{
int chooserFlags(bool save)
{
    // The overwrite question is asked by the editor, about the file that will really be written.
    return (save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode) |
           juce::FileBrowserComponent::canSelectFiles;
}
} // namespace

// The browser points to the filter and the box refers to the browser, so the members must stay
// declared in this order.
PaperFileChooser::PaperFileChooser(const juce::String& title, bool save, const juce::File& folder,
                                   const juce::String& patterns,
                                   std::function<void(const juce::File&)> onDone)
    : filter(patterns, {}, title),
      files(chooserFlags(save), folder, &filter, nullptr),
      box(title, {}, files, false, PaperStyle::paper),
      done(std::move(onDone))
{
    box.setLookAndFeel(&PaperDialogLook::shared());
    box.setName(title);
}

PaperFileChooser::~PaperFileChooser()
{
    // The token goes first, so that the modal callback set off by the exit below finds it expired.
    alive.reset();
    if (box.isCurrentlyModal(false))
        box.exitModalState(0);
    box.setLookAndFeel(nullptr);
}

void PaperFileChooser::launch()
{
    box.centreWithDefaultSize(nullptr);
    std::weak_ptr<bool> living = alive;
    box.enterModalState(true,
                        juce::ModalCallbackFunction::create(
                            [this, living](int result)
                            {
                                if (!living.expired())
                                    finished(result);
                            }),
                        false);
}

void PaperFileChooser::finished(int result)
{
    box.setVisible(false);
    const auto chosen =
        result != 0 && files.getNumSelectedFiles() > 0 ? files.getSelectedFile(0) : juce::File();
    // The member is emptied before the call, so a second finish reports nothing. The local copy
    // runs last, with no member used after it.
    if (auto call = std::exchange(done, nullptr))
        call(chosen);
}
} // namespace pomwick::ui

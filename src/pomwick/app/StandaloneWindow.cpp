/*
 * Shows the processor's editor in a desktop window and carries out the choices of the title bar's
 * menu. Menu choices are passed to the holder; a reset also rebuilds the content, dropping the
 * editor before its processor is replaced and making a new one after. Resizing goes through
 * `EditorLimits`, which takes the window's border off, asks the editor's constrainer and adds the
 * border again. The position is read in the constructor and stored in the destructor.
 */
#include "pomwick/app/StandaloneWindow.h"

namespace pomwick::app
{
namespace
{
// Stands for a coordinate missing from the settings, so a stored value of exactly -100 counts as
// missing too.
constexpr int unplaced = -100;
} // namespace

StandaloneWindow::StandaloneWindow(const juce::String& title, juce::Colour background, StandaloneHolder& h,
                                   juce::PropertySet& s)
    : juce::DocumentWindow(title, background, DocumentWindow::minimiseButton | DocumentWindow::closeButton),
      holder(h),
      settings(s)
{
    setConstrainer(&limits);
    setTitleBarButtonsRequired(DocumentWindow::minimiseButton | DocumentWindow::closeButton, false);
    // The base class is named because `ResizableWindow` expects children to go into its content
    // component, while this button belongs to the window itself.
    Component::addAndMakeVisible(optionsButton);
    optionsButton.setTriggeredOnMouseDown(true);
    optionsButton.onClick = [this] { showOptions(); };
    // Comes before the placing below, which needs the width and height the editor gives the
    // window.
    showEditor();

    // Where the window last was, kept on the screen; else the middle of the main screen. (Without a
    // screen, as without a display, where it is.)
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const int x = settings.getIntValue("windowX", unplaced);
    const int y = settings.getIntValue("windowY", unplaced);
    auto bounds = getBounds();
    if (x != unplaced && y != unplaced)
    {
        if (const auto* display = displays.getDisplayForRect(bounds.withPosition(x, y)))
        {
            const auto screen = display->userArea;
            // On a screen from 0 to 1920, a window 800 wide stored at x = 1500 moves to 1120. The
            // inner maximum keeps the upper limit from falling below the lower one when the window
            // is larger than the screen; the left or top edge then stays visible.
            bounds.setPosition(
                juce::jlimit(screen.getX(), std::max(screen.getX(), screen.getRight() - bounds.getWidth()),
                             x),
                juce::jlimit(screen.getY(), std::max(screen.getY(), screen.getBottom() - bounds.getHeight()),
                             y));
        }
    }
    else if (const auto* display = displays.getPrimaryDisplay())
        bounds.setCentre(display->userArea.getCentre());
    setBoundsConstrained(bounds);
}

StandaloneWindow::~StandaloneWindow()
{
    settings.setValue("windowX", getX());
    settings.setValue("windowY", getY());
    // Uses the holder's processor, so the window has to be destroyed before the holder.
    dropEditor();
}

juce::AudioProcessorEditor* StandaloneWindow::editor() const
{
    return dynamic_cast<juce::AudioProcessorEditor*>(getContentComponent());
}

void StandaloneWindow::dropEditor()
{
    // The processor remembers its active editor and must be told before that editor is deleted, or
    // `createEditorIfNeeded` could hand out a dead one.
    if (auto* shown = editor())
        holder.processor().editorBeingDeleted(shown);
    clearContentComponent();
}

void StandaloneWindow::showEditor()
{
    auto& processor = holder.processor();
    auto* made = processor.hasEditor() ? processor.createEditorIfNeeded()
                                       : new juce::GenericAudioProcessorEditor(processor);
    if (made == nullptr)
        return;
    // The window now owns the editor and, by the second argument, changes size whenever the editor
    // does.
    setContentOwned(made, true);
    setResizable(made->isResizable(), false);
}

void StandaloneWindow::closeButtonPressed()
{
    // Stored here because the holder's destructor saves only the device setup, not the sound.
    holder.saveProcessorState();
    juce::JUCEApplicationBase::quit();
}

void StandaloneWindow::resized()
{
    DocumentWindow::resized();
    // Placed after the base class has laid out the title bar and the content.
    optionsButton.setBounds(8, 6, 60, getTitleBarHeight() - 8);
}

void StandaloneWindow::showOptions()
{
    juce::PopupMenu menu;
    menu.addItem(audioSettings, TRANS("Audio/MIDI Settings..."));
    menu.addSeparator();
    menu.addItem(saveState, TRANS("Save current state..."));
    menu.addItem(loadState, TRANS("Load a saved state..."));
    menu.addSeparator();
    menu.addItem(defaultState, TRANS("Reset to default state"));
    menu.showMenuAsync(juce::PopupMenu::Options(), juce::ModalCallbackFunction::forComponent(
                                                       +[](int item, StandaloneWindow* window)
                                                       {
                                                           // The menu is asynchronous, and the pointer is null
                                                           // if the window was deleted while it was open. A
                                                           // dismissed menu gives 0, which matches no item
                                                           // since they are numbered from 1.
                                                           if (window != nullptr)
                                                               window->choose(item);
                                                       },
                                                       this));
}

void StandaloneWindow::choose(int item)
{
    switch (item)
    {
    case audioSettings:
        holder.showAudioSettings();
        break;
    case saveState:
        holder.askToSaveState();
        break;
    case loadState:
        holder.askToLoadState();
        break;
    case defaultState:
        // Whoever refers to the old processor has to let go before it is destroyed, and may attach
        // to the new one only after its editor exists.
        if (beforeReset)
            beforeReset();
        dropEditor();
        holder.resetProcessor();
        showEditor();
        if (afterReset)
            afterReset();
        break;
    default:
        break;
    }
}

void StandaloneWindow::EditorLimits::checkBounds(juce::Rectangle<int>& bounds,
                                                 const juce::Rectangle<int>& previous,
                                                 const juce::Rectangle<int>& area, bool top, bool left,
                                                 bool bottom, bool right)
{
    auto* shown = window.editor();
    auto* editorLimits = shown != nullptr ? shown->getConstrainer() : nullptr;
    if (editorLimits == nullptr)
    {
        ComponentBoundsConstrainer::checkBounds(bounds, previous, area, top, left, bottom, right);
        return;
    }
    // Everything around the editor counts: the window's own border and title bar, plus the native
    // frame where the desktop reports one.
    juce::BorderSize<int> border = window.getContentComponentBorder();
    if (auto* peer = window.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            border = frame->addedTo(border);
    const auto requested = bounds;
    border.subtractFrom(bounds);
    editorLimits->checkBounds(bounds, border.subtractedFrom(previous), area, top, left, bottom, right);
    border.addTo(bounds);
    // The editor's limits may have shifted the rectangle, so only the size they allow is kept and
    // the requested position is restored.
    bounds = bounds.withPosition(requested.getPosition());
    if (top && !bottom)
        bounds = bounds.withBottomY(previous.getBottom());
    if (!top && bottom)
        bounds = bounds.withY(previous.getY());
    // The edge opposite the dragged one stays put. If the left edge of a window spanning 100 to
    // 900 is dragged to 700 and the least width is 400, the rectangle would span 700 to 1100;
    // aligning its right edge to 900 gives 500 to 900.
    if (left && !right)
        bounds = bounds.withRightX(previous.getRight());
    if (!left && right)
        bounds = bounds.withX(previous.getX());
}
} // namespace pomwick::app

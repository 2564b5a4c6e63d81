/*
 * Builds the floating window around a borrowed panel. The window owns a wrapper that holds the
 * panel and an overlay that sits inside the wrapper, hidden at first. Moves and resizes go out
 * through onBoundsChanged_, which is still unset during construction, while the close button and a
 * click on the overlay both end in onClose_.
 */
#include "ovk/trevane/detachable/DetachableTheme.h"
#include "ovk/trevane/detachable/DetachableWindow.h"

#include <algorithm>

namespace ovk::trevane
{
namespace
{
constexpr int minimiseAndCloseButtons =
    juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton;
}

DetachableWindow::DetachedDocumentWindow::DetachedDocumentWindow(
    const juce::String& title, juce::Component* content, std::function<void()> onClose,
    juce::Point<int> minimumSize, juce::Point<int> defaultSize, bool nativeTitleBar)
    : juce::DocumentWindow(title, detachableColourAt(detachableColour::background), minimiseAndCloseButtons,
                           true),
      content_(content),
      onClose_(std::move(onClose))
{
    if (!nativeTitleBar && content != nullptr)
    {
        // Frameless: the panel draws the whole window in its own look.
        setLookAndFeel(&content->getLookAndFeel());
        setTitleBarButtonsRequired(0, false);
        setTitleBarHeight(0);
        setOpaque(false);
        setBackgroundColour(juce::Colours::transparentBlack);
    }
    setUsingNativeTitleBar(nativeTitleBar);
    setResizable(true, false);
    setResizeLimits(minimumSize.x, minimumSize.y, maximumWindowSize, maximumWindowSize);

    contentWrapper_ = std::make_unique<ContentWrapper>(content);
    // The wrapper takes the panel's size first, because the true passed to setContentNonOwned
    // makes the window fit itself to its content.
    if (content != nullptr)
        contentWrapper_->setSize(content->getWidth(), content->getHeight());
    setContentNonOwned(contentWrapper_.get(), true);

    dropZoneOverlay_ = std::make_unique<DropZoneOverlay>();
    dropZoneOverlay_->onClick_ = makeSafeMemberCallback(this, &DetachedDocumentWindow::invokeCloseCallback);
    contentWrapper_->addChildComponent(*dropZoneOverlay_);

    int width = getWidth();
    int height = getHeight();
    // Falling short in one direction replaces both sizes: with a minimum of 300 by 290 and a
    // default of 500 by 400, a window fitted to 200 by 600 opens at 500 by 400. The default is
    // itself raised to the minimum.
    if (width < minimumSize.x || height < minimumSize.y)
    {
        width = std::max(defaultSize.x, minimumSize.x);
        height = std::max(defaultSize.y, minimumSize.y);
    }
    centreWithSize(width, height);
    setVisible(true);
    toFront(true);
}

DetachableWindow::DetachedDocumentWindow::~DetachedDocumentWindow()
{
    onBoundsChanged_ = nullptr;
    // The content was set as non-owned, so this only lets go of the wrapper; contentWrapper_
    // deletes it afterwards.
    clearContentComponent();
    // A frameless window borrows the panel's look-and-feel, and JUCE expects a component to drop
    // such a pointer before it is destroyed.
    setLookAndFeel(nullptr);
}

void DetachableWindow::DetachedDocumentWindow::resized()
{
    juce::DocumentWindow::resized();
    if (onBoundsChanged_)
        onBoundsChanged_(getBounds());
    // The constructor can trigger a resize before the overlay exists, hence the null tests.
    if (dropZoneOverlay_ != nullptr && dropZoneOverlay_->isVisible() && contentWrapper_ != nullptr)
        dropZoneOverlay_->setBounds(contentWrapper_->getLocalBounds());
}

void DetachableWindow::DetachedDocumentWindow::moved()
{
    juce::DocumentWindow::moved();
    if (onBoundsChanged_)
        onBoundsChanged_(getBounds());
}

void DetachableWindow::DetachedDocumentWindow::closeButtonPressed()
{
    if (onClose_)
        onClose_();
}

void DetachableWindow::DetachedDocumentWindow::invokeCloseCallback()
{
    if (onClose_)
        onClose_();
}

// Needs the handle to exist already, as the callback is otherwise dropped; createDetachedWindow
// calls this after updateDragHandle.
void DetachableWindow::DetachedDocumentWindow::setDragEnded(std::function<void()> onDragEnded)
{
    if (contentWrapper_ != nullptr && contentWrapper_->dragHandle_ != nullptr)
        contentWrapper_->dragHandle_->onDragEnded_ = std::move(onDragEnded);
}
} // namespace ovk::trevane

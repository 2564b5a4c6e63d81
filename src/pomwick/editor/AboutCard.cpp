/*
 * Shows and hides one overlay above the editor, built on the first showing and then reused.
 * Showing remembers the focused component and moves the focus to the close button; hiding gives it
 * back. The change callback runs after each real change.
 */
#include "pomwick/editor/AboutCard.h"

#include "pomwick/editor/AboutTexts.h"
#include "pomwick/editor/ClickFocus.h"

namespace pomwick::ui
{
AboutCard::AboutCard(juce::Component& owner, std::function<void()> onChange)
    : editor(owner),
      changed(std::move(onChange))
{
}

AboutCard::~AboutCard()
{
    // The callback captures this card, so it must not outlive it.
    if (overlay != nullptr)
        overlay->onClose = nullptr;
}

void AboutCard::setVisible(bool visible)
{
    // An overlay not yet built counts as hidden. Showing twice stops here, so the remembered focus
    // is not replaced by the close button.
    if (overlay == nullptr ? !visible : overlay->isVisible() == visible)
        return;

    if (!visible)
    {
        overlay->setVisible(false);
        // The earlier component may be gone or hidden by now; the editor then takes the focus.
        if (auto* before = focusBefore.get(); before != nullptr && before->isShowing())
            before->grabKeyboardFocus();
        else
            editor.grabKeyboardFocus();
        focusBefore = nullptr;
        if (changed)
            changed();
        return;
    }

    focusBefore = juce::Component::getCurrentlyFocusedComponent();
    if (overlay == nullptr)
    {
        overlay =
            std::make_unique<AuthorAboutOverlay>(AuthorAboutInfo{about::productName, about::version, {}});
        overlay->onClose = [this] { setVisible(false); };
        editor.addChildComponent(*overlay);
        releaseClickFocus(*overlay);
    }
    overlay->setBounds(editor.getLocalBounds());
    overlay->setVisible(true);
    overlay->toFront(false);
    // Comes after setVisible, as a hidden component cannot take the focus.
    overlay->closeButton().grabKeyboardFocus();
    if (changed)
        changed();
}

void AboutCard::layout()
{
    if (overlay == nullptr)
        return;
    overlay->setBounds(editor.getLocalBounds());
    if (overlay->isVisible())
        overlay->toFront(false);
}

void AboutCard::keepFocus()
{
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (isVisible() && focused != nullptr && !overlay->isParentOf(focused))
        overlay->closeButton().grabKeyboardFocus();
}

juce::RectangleList<int> AboutCard::cutout() const
{
    if (!isVisible())
        return {};
    auto rows = overlay->cardCutout();
    // Moves the rows from the overlay's coordinates to the editor's.
    rows.offsetAll(overlay->getPosition());
    return rows;
}
} // namespace pomwick::ui

/*
 * Shows the About card over a dimmed background and turns the ways of dismissing it into one
 * onClose call. Layout, painting, hit testing and the cutout all derive the card from the same
 * geometry function, so they agree at any size. The overlay does not hide itself: its owner does
 * that in onClose.
 */
#include "pomwick/editor/AuthorAboutOverlay.h"

#include "ovk/ui/adapters/ModalTab.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/editor/AboutCardGeometry.h"
#include "pomwick/editor/AboutTexts.h"

namespace pomwick::ui
{
namespace
{
constexpr float dimming = 0.45f;
constexpr float cardCorner = 10.0f;
} // namespace

AuthorAboutOverlay::AuthorAboutOverlay(AuthorAboutInfo info, AuthorAboutPanel::Opener openUrl)
    : shown(info),
      close(about::closeText),
      content(std::move(info), std::move(openUrl))
{
    setComponentID(about::overlayId);
    setName(about::overlayName);
    setWantsKeyboardFocus(true);
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
    close.setComponentID(about::closeId);
    close.setExplicitFocusOrder(1);
    close.onClick = [this] { requestClose(); };
    addAndMakeVisible(close);
    addAndMakeVisible(content);
}

AuthorAboutOverlay::~AuthorAboutOverlay() = default;

juce::Rectangle<int> AuthorAboutOverlay::cardBounds() const
{
    return aboutCardGeometry(getWidth(), getHeight(), shown.detail.isNotEmpty()).card;
}

void AuthorAboutOverlay::resized()
{
    const auto places = aboutCardGeometry(getWidth(), getHeight(), shown.detail.isNotEmpty());
    close.setBounds(places.close);
    content.setBounds(places.panel);
}

void AuthorAboutOverlay::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(dimming));
    const auto card = cardBounds();
    g.setColour(PaperStyle::paper);
    g.fillRoundedRectangle(card.toFloat(), cardCorner);
    g.setColour(PaperStyle::line);
    // The half-pixel shift and the size less one put the one-pixel line on whole pixels just
    // inside the card's edge.
    g.drawRoundedRectangle(juce::Rectangle<float>(static_cast<float>(card.getX()) + 0.5f,
                                                  static_cast<float>(card.getY()) + 0.5f,
                                                  static_cast<float>(std::max(card.getWidth() - 1, 0)),
                                                  static_cast<float>(std::max(card.getHeight() - 1, 0))),
                           cardCorner, 1.0f);
}

void AuthorAboutOverlay::mouseDown(const juce::MouseEvent& event)
{
    // Positions are relative to the overlay, as the card's bounds are, so a press on bare paper
    // does nothing.
    if (!cardBounds().contains(event.getPosition()))
        requestClose();
}

bool AuthorAboutOverlay::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
        requestClose();
    else
        ovk::ui::adapters::handleModalTab(*this, key);
    // Every key counts as handled, so none travels on to the components behind the card.
    return true;
}

juce::RectangleList<int> AuthorAboutOverlay::cardCutout() const
{
    return aboutCardCutout(cardBounds(), getWidth());
}

void AuthorAboutOverlay::requestClose()
{
    // An overlay without a handler stays open.
    if (onClose)
        onClose();
}
} // namespace pomwick::ui

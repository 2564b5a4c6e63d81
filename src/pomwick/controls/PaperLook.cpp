/*
 * Gives JUCE windows, popup menus, alert boxes and tooltips their paper colours, fonts and frames.
 * The constructor sets the colours that stock drawing code looks up, and the overrides draw or
 * measure the rest when JUCE asks. Tooltips take two separate calls, getTooltipBounds() for the
 * size and drawTooltip() for the painting, and both go through tooltipLayout() so that the text
 * wraps the same way in each. Menus get the look only when they are created by menu().
 */
#include "pomwick/controls/PaperLook.h"

#include "pomwick/controls/PaperStyle.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
namespace
{
// Both the measuring and the drawing of a tooltip wrap at this width; it excludes the padding.
constexpr float tooltipWrapWidth = 280.0f;
constexpr int tooltipPadding = 8;
} // namespace

PaperLook::PaperLook()
{
    setColour(juce::ResizableWindow::backgroundColourId, PaperStyle::paper);
    setColour(juce::PopupMenu::backgroundColourId, PaperStyle::controlSurface);
    setColour(juce::PopupMenu::textColourId, PaperStyle::ink);
    setColour(juce::PopupMenu::headerTextColourId, PaperStyle::ink);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, PaperStyle::ink.withAlpha(0.07f));
    setColour(juce::PopupMenu::highlightedTextColourId, PaperStyle::ink);
    setColour(juce::AlertWindow::backgroundColourId, PaperStyle::paper);
    setColour(juce::AlertWindow::textColourId, PaperStyle::ink);
    setColour(juce::AlertWindow::outlineColourId, PaperStyle::line);
}

juce::Font PaperLook::getAlertWindowTitleFont()
{
    return PaperStyle::font(26.0f).boldened();
}

juce::Font PaperLook::getAlertWindowMessageFont()
{
    return PaperStyle::font(20.0f);
}

juce::Font PaperLook::getAlertWindowFont()
{
    return PaperStyle::font(18.0f);
}

PaperLook& PaperLook::shared()
{
    // Kept to the program's end: menus and windows may still point at it during shut-down.
    static auto* look = new PaperLook();
    return *look;
}

juce::PopupMenu PaperLook::menu()
{
    juce::PopupMenu menu;
    // The menu refers to the look without owning it, which works because shared() never deletes
    // its instance. This is PaperLook's shared() even if menu() is called through a derived class.
    menu.setLookAndFeel(&shared());
    return menu;
}

void PaperLook::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.fillAll(PaperStyle::controlSurface);
    g.setColour(PaperStyle::line);
    g.drawRect(0, 0, width, height, 1);
}

void PaperLook::drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                           const juce::String& text)
{
    g.setColour(PaperStyle::ink);
    g.setFont(PaperStyle::font(19.0f));
    // The text is inset 16 pixels at either side; the max calls keep a very narrow area from
    // producing a negative width.
    g.drawText(text, area.getX() + 16, area.getY(), std::max(0, area.getWidth() - 32),
               std::max(0, area.getHeight()), juce::Justification::centredLeft, true);
}

juce::Font PaperLook::getPopupMenuFont()
{
    return PaperStyle::font(20.0f);
}

juce::TextLayout PaperLook::tooltipLayout(const juce::String& text) const
{
    juce::AttributedString string;
    string.append(text, PaperStyle::font(20.0f), PaperStyle::ink);
    juce::TextLayout layout;
    // Balanced lines avoid a long first line followed by a single stray word.
    layout.createLayoutWithBalancedLineLengths(string, tooltipWrapWidth);
    return layout;
}

juce::Rectangle<int> PaperLook::getTooltipBounds(const juce::String& text, juce::Point<int> pointer,
                                                 juce::Rectangle<int> parent)
{
    const auto layout = tooltipLayout(text);
    // Rounded up, since cutting off a fraction could make the box slightly too small for its text.
    const int tw = static_cast<int>(std::ceil(layout.getWidth()));
    const int th = static_cast<int>(std::ceil(layout.getHeight()));
    const int w = tw + 2 * tooltipPadding;
    const int h = th + 2 * tooltipPadding;

    // The tip goes to the side of the pointer with more room. To the left its right edge lands 12
    // pixels short of the pointer, as x + w = pointer.x - tw - 28 + tw + 16; to the right it
    // starts 18 pixels past it.
    const int x = parent.getX() + parent.getWidth() / 2 < pointer.x ? pointer.x - tw - 28 : pointer.x + 18;
    const int y = parent.getY() + parent.getHeight() / 2 < pointer.y ? pointer.y - th - 22 : pointer.y + 18;

    // A margin of 4 pixels is kept on every side of the parent. With a parent 400 wide at x = 0
    // and a tip 116 wide, left is clamped to between 4 and 280. Capping the size first keeps the
    // upper limit from falling below the lower one, which std::clamp requires.
    const int usableW = std::max(0, parent.getWidth() - 8);
    const int usableH = std::max(0, parent.getHeight() - 8);
    const int width = std::min(w, usableW);
    const int height = std::min(h, usableH);
    const int left = parent.getX() + 4;
    const int top = parent.getY() + 4;
    return {std::clamp(x, left, left + std::max(0, usableW - width)),
            std::clamp(y, top, top + std::max(0, usableH - height)), width, height};
}

void PaperLook::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour(PaperStyle::controlSurface);
    g.fillRect(0, 0, width, height);
    g.setColour(PaperStyle::line);
    g.drawRect(0, 0, width, height, 1);
    // The 8 and 16 here repeat tooltipPadding and twice its value; change them together or the
    // text no longer fits the measured box.
    tooltipLayout(text).draw(g, juce::Rectangle<float>(8.0f, 8.0f, static_cast<float>(width - 16),
                                                       static_cast<float>(height - 16)));
}

// Fills the whole area, not just a border strip, and ignores the border size it is given.
void PaperLook::drawResizableFrame(juce::Graphics& g, int width, int height, const juce::BorderSize<int>&)
{
    const juce::Rectangle<float> bounds(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    g.setColour(PaperStyle::paper);
    g.fillRoundedRectangle(bounds.reduced(1.0f), 8.0f);
    g.setColour(PaperStyle::frameWood);
    // Centred 2 pixels in and 4 wide, the wood band covers the outer 4 pixels and hides the edge
    // of the fill; the two thin lines must follow it to stay visible.
    g.drawRoundedRectangle(bounds.reduced(2.0f), 8.0f, 4.0f);
    g.setColour(PaperStyle::frameEdge);
    g.drawRoundedRectangle(bounds.reduced(0.7f), 9.0f, 0.7f);
    g.setColour(PaperStyle::frameLight.withAlpha(0.7f));
    g.drawRoundedRectangle(bounds.reduced(4.5f), 3.0f, 0.6f);
}

void PaperLook::fillResizableWindowBackground(juce::Graphics& g, int width, int height,
                                              const juce::BorderSize<int>& border,
                                              juce::ResizableWindow& window)
{
    // An opaque window promises JUCE to paint every pixel, and rounded corners would leave some
    // unpainted, so it gets the plain full fill. Other windows keep their corners transparent.
    if (window.isOpaque())
    {
        juce::LookAndFeel_V2::fillResizableWindowBackground(g, width, height, border, window);
        return;
    }
    g.setColour(PaperStyle::paper);
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 8.0f);
}
} // namespace pomwick::ui

/*
 * Draws a button from a plain description of its place, label and state, and tests whether a point
 * is over it. The label and the vertical position of the area choose between the boxed and the
 * underlined style, so moving a button can change its look.
 */
#include "pomwick/editor/PaperButton.h"

#include "pomwick/controls/PaperStyle.h"

namespace pomwick::ui
{
// Right and bottom edges are out, so two buttons that share an edge are not both hit.
bool PaperButton::over(juce::Rectangle<float> a, juce::Point<float> p)
{
    return a.getX() <= p.x && p.x < a.getRight() && a.getY() <= p.y && p.y < a.getBottom();
}

bool PaperButton::underlined() const
{
    if (plain)
        return false;
    if (area.getY() < 80.0f)
        return true;
    if (area.getY() > 600.0f && area.getY() < 640.0f)
        return label != "Random sketch" && label != "Reset";
    return false;
}

void PaperButton::paint(juce::Graphics& g) const
{
    const bool u = underlined();
    juce::Colour colour = selected ? PaperStyle::controlSelected
                                   : (cardboard ? PaperStyle::cardboardControl : PaperStyle::controlSurface);
    // These two labels take the action colour even when selected.
    if (label == "Random sketch" || label == "Rummage")
        colour = PaperStyle::controlAction;
    if (hovered)
        colour = colour.interpolatedWith(PaperStyle::hoverTint, 0.35f);

    const juce::Rectangle<float> box = area.translated(0.0f, pressed ? 1.0f : 0.0f);
    if (hovered || selected || !u)
    {
        if (!pressed && !u)
        {
            g.setColour(PaperStyle::ink.withAlpha(0.09f));
            g.fillRoundedRectangle(box.translated(0.0f, 2.0f), 4.0f);
        }
        g.setColour(colour);
        g.fillRoundedRectangle(box, 4.0f);
        g.setColour(PaperStyle::ink.withAlpha(selected ? 0.48f : 0.24f));
        g.drawRoundedRectangle(box.reduced(0.5f), 4.0f, 0.85f);
    }

    const auto role = area.getWidth() < 60.0f           ? PaperMetrics::Text::value
                      : (plain || area.getY() >= 80.0f) ? PaperMetrics::Text::valueLarge
                                                        : PaperMetrics::Text::button;
    juce::Font font = PaperStyle::font(role);
    // The text grows as the usable height shrinks: a base of 646 over 500 gives about 1.29. It
    // never gets smaller than the role's own height, and the inner limit of 1 avoids a division by
    // zero.
    font.setHeight(font.getHeight() * std::max(baseHeight / std::max(1.0f, usableHeight), 1.0f));
    g.setFont(font);
    g.setColour(PaperStyle::ink);
    const bool chevron = label == "Random sketch";
    g.drawText(label, box.withTrimmedLeft(4.0f).withTrimmedRight(chevron ? 22.0f : 4.0f),
               juce::Justification::centred, true);
    if (chevron)
    {
        const float x = box.getRight() - 12.0f;
        const float m = box.getCentreY();
        g.drawLine(x - 4.0f, m - 2.0f, x, m + 2.0f, 1.2f);
        g.drawLine(x, m + 2.0f, x + 4.0f, m - 2.0f, 1.2f);
    }
    if (selected && u)
    {
        // Drawn from the area and not the shifted box, so the underline stays put during a press.
        g.setColour(PaperStyle::accent);
        g.drawLine(area.getX() + 18.0f, area.getBottom() - 3.0f, area.getRight() - 18.0f,
                   area.getBottom() - 2.0f, 1.5f);
    }
}
} // namespace pomwick::ui

/*
 * Paints the header's buttons in the two passes JUCE makes for a text button: first the face with
 * its focus ring, then the text or arrow. The button's properties pick the style in both passes,
 * and its enabled and toggle states set the strength of the ink. `scale` sizes the corners and the
 * font, while outlines keep their pixel width.
 */
#include "pomwick/editor/HeaderChipLook.h"

#include "pomwick/controls/PaperStyle.h"

namespace pomwick::ui
{
namespace
{
// Only the presence of a property counts, so "pill" set to false still makes a chip.
bool isChip(const juce::Button& b)
{
    const auto& p = b.getProperties();
    return p.contains("glyph") || p.contains("pill");
}
} // namespace

HeaderChipLook::~HeaderChipLook() = default;

float HeaderChipLook::textAlpha(bool enabled, bool on)
{
    // Disabled wins over on: a disabled button that is toggled on still gets 0.28.
    return !enabled ? 0.28f : on ? 1.0f : 0.68f;
}

void HeaderChipLook::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                          bool highlighted, bool down)
{
    auto r = button.getLocalBounds().toFloat().reduced(1.0f);
    r.setSize(std::max(0.0f, r.getWidth()), std::max(0.0f, r.getHeight()));
    const float corner = 4.0f * scale;
    const bool enabled = button.isEnabled();
    // A disabled button shows no hover tint, even while the pointer is over it.
    const bool hover = enabled && (highlighted || down);
    paintFace(g, button, r, corner, enabled, hover, down);
    // The keyboard focus: the ring the scene's targets draw.
    if (button.hasKeyboardFocus(false))
    {
        g.setColour(PaperStyle::focus);
        g.drawRoundedRectangle(r.reduced(1.0f), corner, 1.5f);
    }
}

void HeaderChipLook::paintFace(juce::Graphics& g, juce::Button& button, juce::Rectangle<float> r,
                               float corner, bool enabled, bool hover, bool down)
{
    if (isChip(button))
    {
        // A missing "chip" property converts to false and gives paper.
        g.setColour(static_cast<bool>(button.getProperties()["chip"]) ? PaperStyle::controlSurface
                                                                      : PaperStyle::paper);
        g.fillRoundedRectangle(r, corner);
        if (hover)
        {
            g.setColour(PaperStyle::hoverTint.withAlpha(down ? 0.32f : 0.18f));
            g.fillRoundedRectangle(r, corner);
        }
        g.setColour(PaperStyle::ink.withAlpha(0.24f * (enabled ? 1.0f : 0.55f)));
        g.drawRoundedRectangle(r, corner, 1.0f);
        return;
    }
    // A toggle that is on looks the same under the pointer; one that is off and not hovered paints
    // no face at all.
    if (button.getToggleState())
    {
        g.setColour(PaperStyle::controlSurface);
        g.fillRoundedRectangle(r, corner);
        g.setColour(PaperStyle::ink.withAlpha(0.48f));
        g.drawRoundedRectangle(r, corner, 1.0f);
    }
    else if (hover)
    {
        g.setColour(PaperStyle::hoverTint.withAlpha(down ? 0.32f : 0.18f));
        g.fillRoundedRectangle(r, corner);
    }
}

void HeaderChipLook::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour(PaperStyle::ink.withAlpha(textAlpha(button.isEnabled(), button.getToggleState())));
    const auto glyph = button.getProperties()["glyph"].toString();
    if (glyph.isNotEmpty())
    {
        paintArrow(g, button.getLocalBounds().toFloat(), glyph == "redo");
        return;
    }
    g.setFont(PaperStyle::font(18.0f * scale));
    // A minimum scale of 1 stops JUCE from squeezing long text to fit the single line.
    g.drawFittedText(button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}

// Uses the colour already set on the graphics context, so the caller must set it first.
void HeaderChipLook::paintArrow(juce::Graphics& g, juce::Rectangle<float> area, bool mirrored)
{
    const float r = 0.3f * std::min(area.getWidth(), area.getHeight());
    const auto m = area.getCentre();
    juce::Path arc;
    // JUCE measures these angles clockwise from twelve o'clock, so the arc runs from about -21.6
    // to 234 degrees and leaves a gap at the upper left.
    arc.addCentredArc(m.x, m.y, r, r, 0.0f, -0.37699112f, 4.08407f, true);
    juce::Path shape;
    juce::PathStrokeType(std::max(0.2f * r, 1.2f), juce::PathStrokeType::curved, juce::PathStrokeType::butt)
        .createStrokedPath(shape, arc);
    // `u` points from the centre to the arc's start, and `v` is the tangent there, pointing away
    // from the arc into the gap. They must change together with the start angle, or the head comes
    // off the line.
    const juce::Point<float> u{-0.36812454f, -0.9297765f}, v{-0.9297765f, 0.36812454f};
    const auto s = m + u * r;
    const float e = 0.62f * r;
    juce::Path head;
    // The tip lies 0.55e ahead of the arc's start and the base 0.45e behind it, 1.1e wide. An area
    // whose shorter side is 30 gives r = 9 and e = 5.58.
    head.addTriangle(s + v * (0.55f * e), s - v * (0.45f * e) + u * (0.55f * e),
                     s - v * (0.45f * e) - u * (0.55f * e));
    shape.addPath(head);
    // Flipped about the centre only after the head has joined the shape, so line and head turn
    // together.
    if (mirrored)
        shape.applyTransform(juce::AffineTransform::scale(-1.0f, 1.0f, m.x, m.y));
    g.fillPath(shape);
}
} // namespace pomwick::ui

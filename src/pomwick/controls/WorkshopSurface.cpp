/*
 * Paints the paper, grid, cord and handles that graphs share, and lays out a row of section
 * buttons. plot cuts the drawing area out of a component's bounds, and its margins hold the
 * labels, captions and title that grid writes outside that area. The painting routines draw over
 * what is already there, so the paper has to come first, then the grid, then the cord and handles.
 * twine splits a path into pieces and strokeCord gives each piece its layers.
 */
#include "pomwick/controls/WorkshopSurface.h"

#include "pomwick/controls/BodyFilterPlot.h"
#include "pomwick/controls/PaperStyle.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pomwick::ui
{
namespace
{
constexpr std::array<juce::uint32, 7> tints{0xfff5e9ce, 0xffe5eef0, 0xffe8eedc, 0xffeeeadb,
                                            0xfff0e6e8, 0xffeee7d9, 0xffeeecdf};
constexpr juce::uint32 defaultPaper = 0xfff5ebd4;
const juce::Colour fibre{0xff897956};

// Only an exact 1 gets a plus sign, so a range of -1 to 1 reads "-1", "0", "+1". A percent range
// of 0 to 100 reads "0%", "50%", "100%".
juce::String valueLabel(float value, bool percent)
{
    if (percent)
        return juce::String(value, 0) + "%";
    if (value == 1.0f)
        return "+1";
    return juce::String(value, 0);
}
} // namespace

juce::StringArray WorkshopSurface::valueLabels(float low, float high)
{
    // A range without extent gives no labels, and grid then leaves the value column blank.
    if (low == high)
        return {};
    const bool percent = high == 100.0f;
    // The order is low, middle, high, and grid pairs it with its lines from the bottom up.
    return {valueLabel(low, percent), valueLabel(low + (high - low) / 2.0f, percent),
            valueLabel(high, percent)};
}

juce::Rectangle<float> WorkshopSurface::plot(juce::Rectangle<int> bounds)
{
    // Bounds smaller than the margins give a zero size, for which grid draws nothing.
    return {static_cast<float>(bounds.getX() + plotLeft), static_cast<float>(bounds.getY() + plotTop),
            static_cast<float>(std::max(0, bounds.getWidth() - plotLeft - plotRight)),
            static_cast<float>(std::max(0, bounds.getHeight() - plotTop - plotBottom))};
}

juce::Colour WorkshopSurface::paperColour(Concern concern)
{
    const int n = static_cast<int>(concern);
    // Concerns 1 to 7 map to entries 0 to 6, and a value outside that range gets the default paper
    // instead of reading past the array.
    return juce::Colour(n >= 1 && n <= 7 ? tints[static_cast<std::size_t>(n - 1)] : defaultPaper);
}

void WorkshopSurface::background(juce::Graphics& g, juce::Rectangle<int> area, Concern concern)
{
    const auto paper = paperColour(concern);
    g.setGradientFill(juce::ColourGradient(paper.brighter(0.015f), area.toFloat().getTopLeft(), paper,
                                           area.toFloat().getBottomRight(), false));
    g.fillRect(area);
    if (area.getHeight() < 3)
        return;

    g.setColour(fibre.withAlpha(0.035f));
    // Each row's start depends only on its y, so a repaint puts the specks in the same places. Row
    // 2 starts 9 px in and row 7 starts 6 px in, which keeps the specks from forming straight
    // columns.
    for (int y = area.getY() + 2; y < area.getBottom(); y += 5)
    {
        // Floor modulo, so rows above the origin still start inside the area.
        const int offset = ((13 * y) % 17 + 17) % 17;
        if (offset >= area.getWidth())
            continue;
        for (int x = area.getX() + offset; x < area.getRight(); x += 19)
            g.fillRect(static_cast<float>(x), static_cast<float>(y), 0.5f, 0.5f);
    }
}

void WorkshopSurface::grid(juce::Graphics& g, juce::Rectangle<float> area, float low, float high,
                           const juce::String& startCaption, const juce::String& endCaption,
                           const juce::String& title)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    // Twenty steps across, with every fifth line darker to mark the quarters. Rounding puts lines
    // on whole pixels, so their spacing can differ by one.
    for (int i = 0; i <= 20; ++i)
    {
        const float x = std::round(area.getX() + static_cast<float>(i) * area.getWidth() / 20.0f);
        g.setColour(gridInk.withAlpha(i % 5 == 0 ? 0.19f : 0.065f));
        g.drawLine(x, area.getY(), x, area.getBottom());
    }
    // Ten steps down, with the darker lines at top, middle and bottom, the heights where the value
    // labels go.
    for (int k = 0; k <= 10; ++k)
    {
        const float y = std::round(area.getY() + static_cast<float>(k) * area.getHeight() / 10.0f);
        g.setColour(gridInk.withAlpha(k % 5 == 0 ? 0.22f : 0.075f));
        g.drawLine(area.getX(), y, area.getRight(), y);
    }

    g.setColour(gridInk);
    g.setFont(PaperStyle::font(12.0f));
    const auto labels = valueLabels(low, high);
    if (!labels.isEmpty())
    {
        // Same order as valueLabels: low at the bottom, high at the top. Subtracting 7 centres
        // each 14 px box on its line.
        const float lines[] = {area.getBottom(), area.getCentreY(), area.getY()};
        for (int i = 0; i < 3; ++i)
            g.drawText(labels[i],
                       juce::Rectangle<int>(static_cast<int>(area.getX() - 30.0f),
                                            static_cast<int>(lines[i] - 7.0f), 25, 14),
                       juce::Justification::centredRight, true);
    }

    // Each caption has half the width to itself, so a long one is shortened instead of running
    // into the other.
    const juce::Rectangle<int> band(static_cast<int>(area.getX()), static_cast<int>(area.getBottom() + 4.0f),
                                    static_cast<int>(area.getWidth() / 2.0f), 15);
    g.drawText(startCaption, band, juce::Justification::centredLeft, true);
    g.drawText(endCaption, band.withX(band.getRight()), juce::Justification::centredRight, true);

    g.setFont(PaperStyle::font(10.0f));
    g.drawText(title, juce::Rectangle<float>(area.getX(), area.getY() - 13.0f, area.getWidth(), 12.0f),
               juce::Justification::centredRight, true);
}

// Three layers, and their order matters: a wider shadow shifted down 1.5 px, the cord over it,
// then thin light dashes, 2 px on and 3 px off, on top.
void WorkshopSurface::strokeCord(juce::Graphics& g, const juce::Path& path, float shadowAlpha,
                                 float cordAlpha, float highlightAlpha)
{
    g.setColour(cordShadow.withAlpha(shadowAlpha));
    g.strokePath(path, juce::PathStrokeType(4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                 juce::AffineTransform::translation(0.0f, 1.5f));
    g.setColour(cord.withAlpha(cordAlpha));
    g.strokePath(path,
                 juce::PathStrokeType(3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    juce::Path dashes;
    const float pattern[] = {2.0f, 3.0f};
    // createDashedStroke returns the outlines of the dashes, so they are filled, not stroked.
    juce::PathStrokeType(1.1f).createDashedStroke(dashes, path, pattern, 2, {}, 1.0f);
    g.setColour(cordHighlight.withAlpha(highlightAlpha));
    g.fillPath(dashes);
}

// Each subpath gets all three layers before the next one starts, so where two cross, the later one
// lies on top with its shadow on the earlier. Stroking the whole path at once would put all
// shadows underneath.
void WorkshopSurface::twine(juce::Graphics& g, const juce::Path& path, float opacity)
{
    juce::Path current;
    for (juce::Path::Iterator it(path); it.next();)
    {
        switch (it.elementType)
        {
        case juce::Path::Iterator::startNewSubPath:
            // A new subpath means the previous one is complete and can be drawn. At the first one,
            // current is still empty and nothing is drawn.
            if (!current.isEmpty())
                strokeCord(g, current, 0.18f * opacity, opacity, opacity);
            current.clear();
            current.startNewSubPath(it.x1, it.y1);
            break;
        case juce::Path::Iterator::lineTo:
            current.lineTo(it.x1, it.y1);
            break;
        case juce::Path::Iterator::quadraticTo:
            current.quadraticTo(it.x1, it.y1, it.x2, it.y2);
            break;
        case juce::Path::Iterator::cubicTo:
            current.cubicTo(it.x1, it.y1, it.x2, it.y2, it.x3, it.y3);
            break;
        case juce::Path::Iterator::closePath:
            current.closeSubPath();
            break;
        }
    }
    // No new start follows the last subpath, so it is drawn here.
    if (!current.isEmpty())
        strokeCord(g, current, 0.18f * opacity, opacity, opacity);
}

void WorkshopSurface::handle(juce::Graphics& g, juce::Point<float> centre, bool active)
{
    BodyFilterPlot::paintHandle(g, centre, true, active);
}

// Places the buttons from left to right and returns the x just after the last, or the area's left
// plus 2 when there are none. The area's width is not consulted, so a caller can compare the
// result with its right edge. The pointers must not be null.
int WorkshopSurface::sections(juce::Rectangle<int> area, std::span<juce::Button*> buttons)
{
    int x = area.getX() + 2;
    const auto font = PaperStyle::font(16.0f);
    for (auto* button : buttons)
    {
        button->getProperties().set("paperSection", true);
        button->setColour(juce::TextButton::textColourOffId, PaperStyle::ink);
        button->setColour(juce::TextButton::textColourOnId, PaperStyle::ink);
        // Text widths round up so the caption is not cut: 40.3 px becomes 41 and the button 55
        // wide. Short captions still get 36.
        const int w =
            std::max(22, static_cast<int>(std::ceil(font.getStringWidthFloat(button->getButtonText()))));
        button->setBounds(x, area.getY(), w + 14, 26);
        x += w + 14;
    }
    return x;
}
} // namespace pomwick::ui

/*
 * Paints a static sheet of the paper look, reading fonts and colours from PaperStyle on each
 * repaint. The left two thirds show the text roles, drawn in their own fonts, and the right third
 * shows the palette swatches. The component keeps no state, so a repaint lays the whole sheet out
 * afresh from the current bounds.
 */
#include "PaperPage.h"

#include "pomwick/controls/PaperStyle.h"

namespace pomwick::gallery
{
namespace
{
using pomwick::ui::PaperMetrics;
using pomwick::ui::PaperStyle;

struct Named
{
    const char* name;
    juce::Colour colour;
};

// The order here is the order on the page: the first 15 entries fill the left swatch column and
// the rest the right one. paint() reads exactly 30 entries in columns of 15, so a change in length
// has to be matched there.
const Named palette[] = {
    {"paper", PaperStyle::paper},
    {"ink", PaperStyle::ink},
    {"muted", PaperStyle::muted},
    {"sage", PaperStyle::sage},
    {"line", PaperStyle::line},
    {"chalk", PaperStyle::chalk},
    {"chalkInk", PaperStyle::chalkInk},
    {"selected", PaperStyle::selected},
    {"envelope", PaperStyle::envelope},
    {"accent", PaperStyle::accent},
    {"focus", PaperStyle::focus},
    {"controlSurface", PaperStyle::controlSurface},
    {"controlSelected", PaperStyle::controlSelected},
    {"controlAction", PaperStyle::controlAction},
    {"hoverTint", PaperStyle::hoverTint},
    {"shadow", PaperStyle::shadow},
    {"frameWood", PaperStyle::frameWood},
    {"frameEdge", PaperStyle::frameEdge},
    {"frameLight", PaperStyle::frameLight},
    {"cardboard", PaperStyle::cardboard},
    {"cardboardControl", PaperStyle::cardboardControl},
    {"cardboardStrip", PaperStyle::cardboardStrip},
    {"secondarySurface", PaperStyle::secondarySurface},
    {"workshopSurface", PaperStyle::workshopSurface},
    {"controlFace", PaperStyle::controlFace},
    {"plotWave", PaperStyle::plotWave},
    {"plotAnnotation", PaperStyle::plotAnnotation},
    {"gripSurface", PaperStyle::gripSurface},
    {"disclosureHover", PaperStyle::disclosureHover},
    {"disclosureSurface", PaperStyle::disclosureSurface},
};
} // namespace

void PaperPage::paint(juce::Graphics& g)
{
    g.fillAll(PaperStyle::paper);
    auto area = getLocalBounds().reduced(16);

    // Roles, largest first on the left, in two columns.
    auto roles = area.removeFromLeft(area.getWidth() * 2 / 3);
    // Taking the left column off leaves roles as the right one. The extra 40 px make the left 80
    // px wider than the right: 600 px split into 340 and 260.
    auto left = roles.removeFromLeft(roles.getWidth() / 2 + 40);
    for (int role = 0; role < PaperMetrics::textRoleCount; ++role)
    {
        auto& column = role < 9 ? left : roles;
        const auto font = PaperStyle::font(static_cast<PaperMetrics::Text>(role));
        // Rounding up keeps a fractional font height from being cut: 17.3 px gives a row of 18 + 6
        // = 24 px.
        const int rowHeight = static_cast<int>(std::ceil(font.getHeight())) + 6;
        g.setFont(font);
        g.setColour(PaperStyle::ink);
        const juce::String sample = role == 0 ? " 0-9 %+-/" : " px 0123456789 % + - /";
        g.drawText(juce::String(role) + ": " + juce::String(font.getHeight(), 1) + sample,
                   column.removeFromTop(rowHeight), juce::Justification::centredLeft, true);
    }

    // The palette, each swatch with its name.
    const int swatchHeight = area.getHeight() / 15;
    // The quotient picks the column and the remainder the row: entry 17 lands in the second
    // column, third row.
    for (int i = 0; i < 30; ++i)
    {
        auto cell = area.withWidth(area.getWidth() / 2)
                        .withX(area.getX() + (i / 15) * area.getWidth() / 2)
                        .withY(area.getY() + (i % 15) * swatchHeight)
                        .withHeight(swatchHeight)
                        .reduced(2);
        g.setColour(palette[i].colour);
        g.fillRoundedRectangle(cell.removeFromLeft(36).toFloat(), 3.0f);
        g.setColour(PaperStyle::ink);
        g.setFont(PaperStyle::font(PaperMetrics::Text::smallPrint));
        g.drawText(palette[i].name, cell.withTrimmedLeft(6), juce::Justification::centredLeft);
    }
}
} // namespace pomwick::gallery

/*
 * Computes where the bottom strip's buttons, fields and separators go. measureStrip does the font
 * work, and its result is passed to layoutStrip, which is plain arithmetic on the window size and
 * can run on each resize. Tools are placed from the left and the edit and keys buttons from the
 * right, and the two fields share what is left. dockedPanelArea separately limits a docked panel
 * to the space above the strip.
 */
#include "pomwick/soundeditor/StripLayout.h"

#include "pomwick/controls/PaperStyle.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
namespace
{
constexpr int minimumToolText = 16;
constexpr int buttonHeight = 30;
constexpr int buttonLift = 37; // button top above the strip's bottom
constexpr int fieldHeight = 40;
constexpr int fieldLift = 43;
constexpr int toolPadding = 20;
constexpr int toolGap = 3;
constexpr int groupGap = 9;
constexpr int chooserWidth = 22;
constexpr int fieldGap = 16;
constexpr int panelCutoff = 40;
constexpr int panelInset = 5;

int ceilWidth(const juce::Font& font, const char* text)
{
    return static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
}
} // namespace

StripMeasures measureStrip()
{
    const auto font = PaperStyle::font(strip::buttonFontHeight);
    StripMeasures m;
    // Widths are rounded up so text is not cut: 41.2 px becomes 42.
    for (std::size_t i = 0; i < m.tools.size(); ++i)
        m.tools[i] = std::max(minimumToolText, ceilWidth(font, strip::toolTexts[i]));
    for (const auto* label : strip::editLabels)
        m.editLabel = std::max(m.editLabel, ceilWidth(font, label));
    if (m.editLabel < 1)
        m.editLabel = 0;
    return m;
}

StripLayout layoutStrip(int width, int height, bool keyboardVisible, const StripMeasures& m)
{
    StripLayout l;
    const int k = keyboardVisible ? StripLayout::keyboardHeight : 0;
    const int b = height - k;
    l.bottom = b;
    l.keyboard = {0, b, width, k};
    l.strip = {0, b - StripLayout::stripHeight, width, StripLayout::stripHeight};

    const int y = b - buttonLift;
    int x = 12;
    const auto place = [&](std::size_t tool, int gapBefore)
    {
        x += gapBefore;
        l.tools[tool] = {x, y, m.tools[tool] + toolPadding, buttonHeight};
        x = l.tools[tool].getRight();
    };
    place(0, 0);
    place(1, toolGap);
    place(2, groupGap);
    place(3, toolGap);
    place(4, toolGap);
    place(7, groupGap);
    l.chooser = {x, y, chooserWidth, buttonHeight};
    x = l.chooser.getRight();
    place(8, toolGap);

    const int xs = l.tools[8].getRight() + 14;
    const int xe = width - m.editLabel - 84;
    // With xs at 700 and xe at 1000, a is 284: the sketch field takes 700 to 806 and the master
    // field 822 to 1000, leaving the 16 px gap. Without room, a is 0 and both widths vanish.
    const int a = std::max(fieldGap, xe - xs) - fieldGap;
    const int sketchWidth = a * 3 / 8;
    const int fieldY = b - fieldLift;
    l.sketchField = {xs, fieldY, sketchWidth, fieldHeight};
    l.masterField = {xe - (a - sketchWidth), fieldY, a - sketchWidth, fieldHeight};

    l.editButton = {width - m.editLabel - 70, y, m.editLabel + 12, buttonHeight};
    l.keysButton = {width - 54, y, 42, buttonHeight};
    l.separators = {l.tools[1].getRight() + 4, l.tools[4].getRight() + 4, xs - 7,
                    l.sketchField.getRight() + 8};
    return l;
}

juce::Rectangle<int> dockedPanelArea(juce::Rectangle<int> chalkboard, juce::Rectangle<int> layer,
                                     int stripBottom)
{
    const auto inset = chalkboard.reduced(panelInset);
    // The panel stops 40 px above the strip's bottom; the max keeps that edge from going negative.
    const auto above = layer.withBottom(std::max(0, stripBottom - panelCutoff));
    return inset.getIntersection(above);
}
} // namespace pomwick::ui

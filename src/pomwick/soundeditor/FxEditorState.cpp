/*
 * Keeps the selection on a module that exists and computes the page's geometry in whole pixels.
 * The layout functions hold no state, and gridCell builds on stripHeight, so a change to the strip
 * also moves the detail grid.
 */
#include "pomwick/soundeditor/FxEditorState.h"

#include <algorithm>

namespace pomwick::ui
{
bool FxEditorState::reconcile(const std::array<bool, moduleCount>& present)
{
    for (std::size_t i = 0; i < present.size(); ++i)
        if (!present[i])
            footerShown[i] = false;
    // A selection out of range counts as absent. With 5 selected and only 2 and 7 present, the
    // loop below picks 2 and returns true; with nothing present the selection stays as it is.
    if (selected >= 0 && selected < moduleCount && present[static_cast<std::size_t>(selected)])
        return false;
    for (int i = 0; i < moduleCount; ++i)
        if (present[static_cast<std::size_t>(i)])
        {
            const bool changed = selected != i;
            selected = i;
            return changed;
        }
    return false;
}

namespace effectsLayout
{
int stripHeight(bool detailOpen, int pageHeight)
{
    if (detailOpen)
        return pageHeight < 160 ? 28 : 42;
    // Leaves 34 px below the strip, and the strip never falls under 28 px, even on a page lower
    // than 62.
    return std::max(pageHeight, 62) - 34;
}

Cell bottomColumn(int pageWidth, int rowY, int k, int n)
{
    // Multiplying before dividing spreads the rounding: 400 px in three columns start at 0, 133
    // and 266, plus the 4 px margin. n must not be zero.
    return {k * pageWidth / n + 4, rowY, pageWidth / n - 8, 24};
}

GridCell gridCell(int pageWidth, int pageHeight, int column, int columns)
{
    const bool compact = pageHeight < 160;
    const int strip = stripHeight(true, pageHeight);
    const int cw = pageWidth / columns, x = pageWidth * column / columns;
    const int inset = compact ? 4 : 10, w = cw - (compact ? 8 : 20);
    // Free height is clamped at zero, so on a very low page the label shrinks first to what is
    // left and the slider gets the rest, possibly nothing.
    const int top = strip + (compact ? 27 : 31), free = std::max(0, pageHeight - top);
    const int lh = std::min(free, compact ? 14 : 20);
    GridCell cell;
    cell.label = {x + inset, top, w, lh};
    cell.slider = {x + inset, top + lh, w, std::min(std::max(0, free - lh), 40)};
    cell.textBoxLeft = compact;
    cell.textBoxWidth = compact ? std::min(w / 2, 60) : 95;
    return cell;
}

int scrollToShow(int scroll, int viewportWidth, int x0, int x1)
{
    // Moves no further than needed. With scroll 100 and width 300, content 350..450 gives 150, and
    // content 40..140 gives 40. Content wider than the viewport shows its right end.
    const int s = std::min(scroll, x0);
    if (viewportWidth + s < x1)
        return x1 - viewportWidth;
    if (x0 < scroll)
        return s;
    return scroll;
}
} // namespace effectsLayout
} // namespace pomwick::ui

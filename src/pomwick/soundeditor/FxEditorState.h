#pragma once

#include <array>

namespace pomwick::ui
{
// The Effects page's selection: the selected module (0..11 the rack's slots, 12 the limiter),
// whether its detail page is open, and per module whether the detail shows its footer group.
struct FxEditorState
{
    static constexpr int moduleCount = 13;

    int selected = 0;
    bool detailOpen = false;
    std::array<bool, moduleCount> footerShown{};

    // Forgets the footer choice of absent modules and moves the selection off an absent module to
    // the lowest present one. Returns whether the selection changed.
    bool reconcile(const std::array<bool, moduleCount>& present);
};

// The page's measures, as plain functions of its size and mode.
namespace effectsLayout
{
// The height of the chain strip.
int stripHeight(bool detailOpen, int pageHeight);
// The bottom row's column k of n: x, y, width, height.
struct Cell
{
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};
Cell bottomColumn(int pageWidth, int rowY, int k, int n);
// One column of the detail grid: the label's and the slider's bounds.
struct GridCell
{
    Cell label, slider;
    int textBoxWidth = 0;
    bool textBoxLeft = false;
};
GridCell gridCell(int pageWidth, int pageHeight, int column, int columns);
// Scrolls so that content x0..x1 shows in a viewport of this width.
int scrollToShow(int scroll, int viewportWidth, int x0, int x1);
} // namespace effectsLayout
} // namespace pomwick::ui

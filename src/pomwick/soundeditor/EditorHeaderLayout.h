#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <array>

namespace pomwick::ui
{
// The cells of the sound panel's header for N page buttons: the page cells from the left, then the
// free stretch the detached window is dragged by, the active-parameter cell, the output readout,
// the placement and close buttons at the right. All cells are 24 px high at y 4; a cell that does
// not exist is empty.
template<std::size_t N>
struct EditorHeaderLayout
{
    std::array<juce::Rectangle<int>, N> pages{};
    juce::Rectangle<int> dragArea, focus, output, placement, close;

    static constexpr int top = 4, height = 24;

    void resolve(int width, bool withFocusCell, const std::array<int, N>& labelWidths, int outputWidth)
    {
        int x = 6;
        for (std::size_t i = 0; i < N; ++i)
        {
            const int w = std::max(labelWidths[i], 22) + 14;
            pages[i] = {x, top, w, height};
            x += w;
        }
        const int end = x;
        close = {width - 24, top, 20, height};
        placement = {width - 65, top, 37, height};
        int right = width - 65;
        output = {};
        if (outputWidth > 0)
        {
            output = {width - outputWidth - 73, top, outputWidth, height};
            right = output.getX();
        }
        focus = {};
        if (withFocusCell)
        {
            int v = right - end - 42;
            v = std::min(v > 100 ? v : 100, 150);
            focus = {right - v - 8, top, v, height};
            right = focus.getX();
        }
        dragArea = right - end >= 8 ? juce::Rectangle<int>(end + 2, top, right - end - 6, height)
                                    : juce::Rectangle<int>(end + 2, top, 1, height);
    }
};
} // namespace pomwick::ui

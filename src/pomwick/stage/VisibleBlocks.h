#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace pomwick::stage
{
// Which 16 x 16 blocks of a premultiplied picture hold a visible pixel, counting the first row
// and column of the next blocks (a bilinear sample reads one pixel beyond its own): the fast fill
// skips the rest without reading the picture.
class VisibleBlocks
{
public:
    static constexpr int shift = 4;
    static constexpr int size = 1 << shift;

    VisibleBlocks() = default;
    explicit VisibleBlocks(const juce::Image& picture);

    // Counts every block that may read a pixel of `pixels` as visible (after those pixels were
    // painted again in place).
    void reveal(juce::Rectangle<int> pixels);

    int columns() const { return across; }
    int rows() const { return down; }
    // Block (column, row), both in range.
    bool visible(int column, int row) const
    {
        return blocks[static_cast<std::size_t>(row) * static_cast<std::size_t>(across) +
                      static_cast<std::size_t>(column)] != 0;
    }

private:
    std::vector<std::uint8_t> blocks;
    int across = 0, down = 0;
};
} // namespace pomwick::stage

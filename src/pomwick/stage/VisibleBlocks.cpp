#include "pomwick/stage/VisibleBlocks.h"

#include <cstring>

namespace pomwick::stage
{
VisibleBlocks::VisibleBlocks(const juce::Image& picture)
{
    if (!picture.isValid() || picture.getFormat() != juce::Image::ARGB)
        return;
    const int width = picture.getWidth(), height = picture.getHeight();
    across = (width + size - 1) / size;
    down = (height + size - 1) / size;
    blocks.assign(static_cast<std::size_t>(across) * static_cast<std::size_t>(down), 0);
    const juce::Image::BitmapData data(picture, 0, 0, width, height);
    for (int y = 0; y < height; ++y)
    {
        const auto* line = data.getLinePointer(y);
        for (int x = 0; x < width; ++x)
        {
            std::uint32_t pixel;
            std::memcpy(&pixel, line + static_cast<std::size_t>(x) * 4, sizeof pixel);
            if (pixel == 0)
                continue;
            // The pixel's own block, and the blocks before it when it is their first beyond.
            const int column = x >> shift, row = y >> shift;
            for (int r = row - ((y & (size - 1)) == 0 && row > 0 ? 1 : 0); r <= row; ++r)
                for (int c = column - ((x & (size - 1)) == 0 && column > 0 ? 1 : 0); c <= column; ++c)
                    blocks[static_cast<std::size_t>(r) * static_cast<std::size_t>(across) +
                           static_cast<std::size_t>(c)] = 1;
        }
    }
}

void VisibleBlocks::reveal(juce::Rectangle<int> pixels)
{
    if (across == 0 || pixels.isEmpty())
        return;
    // A pixel on a block's first row or column is also read by the block before it.
    const int left = juce::jmax(0, (pixels.getX() - 1) >> shift);
    const int top = juce::jmax(0, (pixels.getY() - 1) >> shift);
    const int right = juce::jmin(across - 1, (pixels.getRight() - 1) >> shift);
    const int bottom = juce::jmin(down - 1, (pixels.getBottom() - 1) >> shift);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            blocks[static_cast<std::size_t>(r) * static_cast<std::size_t>(across) +
                   static_cast<std::size_t>(c)] = 1;
}
} // namespace pomwick::stage

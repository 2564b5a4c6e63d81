/*
 * Scans an ARGB picture line by line and marks each 16 x 16 block that has a visible pixel in
 * itself or in the first row or column beyond it. A picture that is invalid or in another format
 * leaves no blocks at all, so columns and rows are 0 and visible must not be called.
 */
#include "pomwick/stage/VisibleBlocks.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pomwick::stage
{
VisibleBlocks::VisibleBlocks(const juce::Image& picture)
{
    if (!picture.isValid() || picture.getFormat() != juce::Image::ARGB)
        return;
    const int width = picture.getWidth(), height = picture.getHeight();
    // Rounds up so that a partial block at the edge counts: a width of 100 gives (100 + 15) / 16 =
    // 7 columns, the last one 4 pixels wide.
    across = (width + size - 1) / size;
    down = (height + size - 1) / size;
    blocks.assign(static_cast<std::size_t>(across) * static_cast<std::size_t>(down), 0);
    const juce::Image::BitmapData data(picture, 0, 0, width, height);
    const auto mark = [this](int column, int row)
    {
        blocks[static_cast<std::size_t>(row) * static_cast<std::size_t>(across) +
               static_cast<std::size_t>(column)] = 1;
    };
    for (int y = 0; y < height; ++y)
    {
        const auto* line = data.getLinePointer(y);
        const int row = y >> shift;
        // A line's first in a block is also the last the block above reads.
        const bool shared = (y & (size - 1)) == 0 && row > 0;
        for (int column = 0; column < across; ++column)
        {
            // The block's pixels on this line and the next block's first, two at a time.
            const int from = column * size, to = juce::jmin(width, from + size + 1);
            // Pixels are premultiplied, so a fully transparent one is four zero bytes, and OR-ing
            // whole pixels together finds visible ones without picking out the alpha.
            std::uint64_t any = 0;
            int x = from;
#if defined(__SSE2__)
            if (to - from == size + 1)
            {
                // A whole block's sixteen pixels in four loads.
                const auto* at = line + static_cast<std::size_t>(from) * 4;
                const __m128i pixels =
                    _mm_or_si128(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16))),
                                 _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 32)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 48))));
                any = _mm_movemask_epi8(_mm_cmpeq_epi8(pixels, _mm_setzero_si128())) != 0xffff ? 1 : 0;
                // The seventeenth pixel, the next block's first, is left to the single-pixel step
                // below.
                x += size;
            }
#endif
            for (; x + 2 <= to; x += 2)
            {
                std::uint64_t pair;
                std::memcpy(&pair, line + static_cast<std::size_t>(x) * 4, sizeof pair);
                any |= pair;
            }
            if (x < to)
            {
                std::uint32_t pixel;
                std::memcpy(&pixel, line + static_cast<std::size_t>(x) * 4, sizeof pixel);
                any |= pixel;
            }
            if (any == 0)
                continue;
            mark(column, row);
            if (shared)
                mark(column, row - 1);
        }
    }
}
} // namespace pomwick::stage

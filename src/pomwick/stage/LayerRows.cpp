/*
 * Scans an ARGB picture once, row by row, and keeps two column ranges for each row, so that later
 * lookups cost no pixel reads. All ranges are half open.
 */
#include "pomwick/stage/LayerRows.h"

#include <cstdint>
#include <cstring>

namespace pomwick::stage
{
LayerRows::LayerRows(const juce::Image& picture)
{
    // For any other picture both tables stay empty, so every lookup answers with an empty range.
    if (!picture.isValid() || picture.getFormat() != juce::Image::ARGB)
        return;
    const int width = picture.getWidth(), height = picture.getHeight();
    visible.resize(static_cast<std::size_t>(height));
    solid.resize(static_cast<std::size_t>(height));
    const juce::Image::BitmapData data(picture, 0, 0, width, height);
    for (int y = 0; y < height; ++y)
    {
        const auto* line = data.getLinePointer(y);
        const auto pixel = [line](int x)
        {
            std::uint32_t value;
            std::memcpy(&value, line + static_cast<std::size_t>(x) * 4, sizeof value);
            return value;
        };
        // A row with nothing visible ends with first and last both at width, which is an empty
        // range.
        int first = 0, last = width;
        while (first < width && pixel(first) == 0)
            ++first;
        while (last > first && pixel(last - 1) == 0)
            --last;
        visible[static_cast<std::size_t>(y)] = {first, last};
        juce::Range<int> longest;
        for (int x = first; x < last;)
        {
            if ((pixel(x) >> 24) != 0xffu)
            {
                ++x;
                continue;
            }
            const int start = x;
            while (x < last && (pixel(x) >> 24) == 0xffu)
                ++x;
            // Strictly longer, so the leftmost of equal runs wins: opaque columns 2 to 4 and 7 to
            // 9 give {2, 5}.
            if (x - start > longest.getLength())
                longest = {start, x};
        }
        solid[static_cast<std::size_t>(y)] = longest;
        hasOpaque = hasOpaque || !longest.isEmpty();
    }
}
} // namespace pomwick::stage

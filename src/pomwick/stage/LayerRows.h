#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace pomwick::stage
{
// Where each row of a premultiplied picture has something to show: the columns from its first to
// its last visible pixel, and its longest run of opaque pixels (which hides whatever lies under
// it). A layer blends only the first, and a later layer's second spares it the rest.
class LayerRows
{
public:
    LayerRows() = default;
    explicit LayerRows(const juce::Image& picture);

    // Empty ranges for rows outside the picture.
    juce::Range<int> shown(int row) const { return at(visible, row); }
    juce::Range<int> opaque(int row) const { return at(solid, row); }
    bool anyOpaque() const { return hasOpaque; }

    // The pieces of `span` that none of `covers` covers, in order.
    template<typename Each>
    static void uncovered(juce::Range<int> span, const std::vector<juce::Range<int>>& covers, Each&& each)
    {
        int from = span.getStart();
        while (from < span.getEnd())
        {
            int next = span.getEnd(), coveredTo = from;
            for (const auto& cover : covers)
            {
                if (cover.getStart() <= from && cover.getEnd() > from)
                    coveredTo = juce::jmax(coveredTo, cover.getEnd());
                else if (cover.getStart() > from && cover.getStart() < next)
                    next = cover.getStart();
            }
            if (coveredTo > from)
            {
                from = coveredTo;
                continue;
            }
            each(juce::Range<int>(from, next));
            from = next;
        }
    }

private:
    static juce::Range<int> at(const std::vector<juce::Range<int>>& rows, int row)
    {
        return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)]
                                                               : juce::Range<int>();
    }

    std::vector<juce::Range<int>> visible, solid;
    bool hasOpaque = false;
};
} // namespace pomwick::stage

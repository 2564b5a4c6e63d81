#pragma once

#include "pomwick/stage/VisibleBlocks.h"

#include <juce_graphics/juce_graphics.h>

namespace pomwick::stage
{
// Draws a premultiplied ARGB picture, mapped by an affine transform, onto an RGB or ARGB picture through
// the coverage of an edge table, sampling bilinearly with the edge pixels repeated. It gives what
// JUCE's transformed image fill gives at its default quality (to a level or two), several times
// faster: the sample position of each pixel comes from its own coordinates alone, so a pixel comes
// out the same whatever clip it is drawn through.
class AffineImageFill
{
public:
    // Whether `fill` can draw `source` onto `target`.
    static bool handles(const juce::Image& source, const juce::Image& target);

    // `transform` maps the source's pixel space onto the target's; `alpha` scales the source's
    // opacity (0..255). With the source's visible blocks, its invisible ones are skipped. With an
    // `origin`, the target is a piece of a larger picture whose pixel `origin` is its top-left:
    // `transform` and `coverage` are in the larger picture's pixels, and every pixel comes out as
    // it would in the larger picture. Onto an RGB picture, four pixels are sampled and blended at
    // a time where the processor has SSSE3, to the same values; `vectorised` false draws one pixel
    // at a time, for comparison.
    static void fill(juce::Image& target, const juce::Image& source, const juce::AffineTransform& transform,
                     const juce::EdgeTable& coverage, int alpha, const VisibleBlocks* blocks = nullptr,
                     juce::Point<int> origin = {}, bool vectorised = true);
};
} // namespace pomwick::stage

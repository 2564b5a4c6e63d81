#pragma once

#include "pomwick/stage/VisibleBlocks.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <utility>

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

    // A perspective map of a picture: where its top-left, top-right and bottom-left corners land
    // in target pixels, with their perspective weights (the picture point (s, t), 0..1 each way,
    // lands at (w0 TL + s (w1 TR - w0 TL) + t (w2 BL - w0 TL)) / (w0 + s (w1 - w0) + t (w2 - w0))).
    struct Perspective
    {
        Perspective(const std::array<juce::Point<float>, 3>& corners, const std::array<float, 3>& weights,
                    const juce::Image& source);
        // The 16.16 source position sampled for target pixel (x, y).
        std::pair<std::int64_t, std::int64_t> at(int x, int y) const;
        bool valid = false;
        std::array<std::array<double, 3>, 3> inverse{};
    };
    // As `fill`, through a perspective map: the exact source position every eighth pixel of a row,
    // straight steps between (a small part of a pixel off at most on the stage's pictures).
    static void fillPerspective(juce::Image& target, const juce::Image& source,
                                const Perspective& perspective, const juce::EdgeTable& coverage, int alpha,
                                const VisibleBlocks* blocks = nullptr, juce::Point<int> origin = {},
                                bool vectorised = true);

private:
    static void draw(juce::Image& target, const juce::Image& source, const juce::AffineTransform& transform,
                     const Perspective* perspective, const juce::EdgeTable& coverage, int alpha,
                     const VisibleBlocks* blocks, juce::Point<int> origin, bool vectorised);
};
} // namespace pomwick::stage

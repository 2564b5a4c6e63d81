/*
 * Turns a catalogue drawing into a sketch fitted to a canvas. The row's pen first records its
 * points in a 0..100 box; then one loop scales that box to w by h and moves its centre to cx, cy.
 */
#include "pomwick/library/Picture.h"

#include "pomwick/library/Catalog.h"
#include "pomwick/library/Xorshift32.h"

#include <algorithm>
#include <cmath>

namespace pomwick::drawings
{
Sketch picture(std::uint64_t index, std::uint32_t seed, bool vary, float aspect) noexcept
{
    if (index >= catalog.size() || !std::isfinite(aspect) || !(aspect > 0.0f))
        return {};
    const auto& row = catalog[index];
    Sketch sketch;
    Pen pen(sketch);
    row.pen(pen);
    // A xorshift state of zero never changes, so seed 0 is drawn, and stored, as 1.
    const std::uint32_t s = seed == 0 ? 1u : seed;
    sketch.seed = s;

    float h = 0.76f;
    float w = std::min(0.76f / aspect * row.aspect, 0.86f);
    float cx = 0.5f, cy = 0.5f;
    if (vary)
    {
        Xorshift32 random(s);
        const float f1 = Xorshift32::fraction24(random.next());
        const float f2 = Xorshift32::fraction24(random.next());
        const float f3 = Xorshift32::fraction24(random.next());
        h = 0.68f + 0.12f * f1;
        w = std::min(h / aspect * row.aspect, 0.86f);
        // As f2 goes from 0 to 1 the box's left edge runs from 0.06 to 0.94 - w; a w of 0.48
        // leaves 0.4 to move in.
        cx = 0.06f + w / 2.0f + (0.88f - w) * f2;
        cy = 0.47f + 0.06f * f3;
    }
    for (std::size_t i = 0; i < sketch.count; ++i)
    {
        auto& p = sketch.points[i];
        p.x = std::clamp((p.x / 100.0f - 0.5f) * w + cx, 0.03f, 0.97f);
        p.y = std::clamp((p.y / 100.0f - 0.5f) * h + cy, 0.03f, 0.97f);
    }
    return sketch;
}
} // namespace pomwick::drawings

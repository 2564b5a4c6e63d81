#include "pomwick/core/PatchChecks.h"

#include "pomwick/sources/Source.h"
#include "pomwick/state/StoredSound.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{
namespace
{
// How far outside 0..1 a sketch coordinate may stray by rounding (normalising a pointer position,
// fitting a picture) and still be taken, clamped; anything further out is refused.
constexpr float sketchRounding = 1.0e-4f;

bool clampSketchCoordinate(float& v)
{
    if (!std::isfinite(v) || v < -sketchRounding || v > 1.0f + sketchRounding)
        return false;
    v = std::clamp(v, 0.0f, 1.0f);
    return true;
}
} // namespace

bool publishable(Patch& p)
{
    const auto* source = p.source.get();
    if (source == nullptr || source->left.size() < 2 || source->left.size() > state::longestSource)
        return false;
    if (!source->right.empty() && source->right.size() != source->left.size())
        return false;
    if (p.sketch.count > Sketch::capacity)
        return false;
    for (std::size_t i = 0; i < p.sketch.count; ++i)
        if (!clampSketchCoordinate(p.sketch.points[i].x) || !clampSketchCoordinate(p.sketch.points[i].y))
            return false;
    // Every published sound must be one the state reader takes back.
    return state::storablePatchFields(p);
}

bool hasPreparedData(const Patch& p)
{
    return p.activeRegion != nullptr || p.preparedRegion != nullptr || p.flexBank != nullptr;
}

void dropPreparedData(Patch& p)
{
    p.activeRegion.reset();
    p.preparedRegion.reset();
    p.flexBank.reset();
    p.preparedFor.reset();
}
} // namespace pomwick

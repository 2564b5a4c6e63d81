/*
 * Copies one range of frames out of a source into a source of its own and builds that copy's mip
 * levels. The cheap tests of key, bounds, rate and channel lengths come before the scan of the
 * samples, and a request that fails any of these allocates nothing. The finished levels are
 * scanned too before the region gets its key and the address of its origin.
 */
#include "pomwick/sources/SampleRegionPreparation.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

namespace pomwick
{
namespace
{
bool allFinite(const float* from, const float* to)
{
    return std::all_of(from, to, [](float v) { return std::isfinite(v); });
}

bool levelsFinite(const Source::MipLevels& levels)
{
    return std::all_of(levels.begin(), levels.end(),
                       [](const std::vector<float>& level)
                       { return allFinite(level.data(), level.data() + level.size()); });
}
} // namespace

std::variant<PreparedSampleRegion, SampleRegionFailure>
SampleRegionPreparation::prepare(const Source& source, SampleRegionKey key) noexcept
{
    if (key.token == 0)
        return SampleRegionFailure::invalidKey;
    // The order is tested first so that the unsigned subtraction cannot wrap. As `last` is
    // inclusive, a region holds 2 to 1440000 frames.
    if (key.last <= key.first || key.last - key.first > maximumSpan || key.last >= source.left.size())
        return SampleRegionFailure::invalidBounds;
    if (!std::isfinite(source.sampleRate) || source.sampleRate <= 0.0 || source.sampleRate > 192000.0)
        return SampleRegionFailure::invalidSource;
    // Equal lengths let the bounds checked against the left channel hold for the right one too.
    if (!source.right.empty() && source.right.size() != source.left.size())
        return SampleRegionFailure::invalidSource;

    const auto from = static_cast<std::ptrdiff_t>(key.first);
    // One past the inclusive last frame: a key of 10 to 19 copies the ten frames from 10 up to,
    // not including, 20.
    const auto to = static_cast<std::ptrdiff_t>(key.last) + 1;
    const bool stereo = !source.right.empty();
    if (!allFinite(source.left.data() + from, source.left.data() + to) ||
        (stereo && !allFinite(source.right.data() + from, source.right.data() + to)))
        return SampleRegionFailure::nonFiniteSamples;

    try
    {
        PreparedSampleRegion region;
        region.source.name = source.name;
        region.source.sampleRate = source.sampleRate;
        region.source.objectIndex = -1;
        region.source.left.assign(source.left.begin() + from, source.left.begin() + to);
        if (stereo)
            region.source.right.assign(source.right.begin() + from, source.right.begin() + to);
        prepareSource(region.source);
        // Finite samples near the limit of a float can leave its range once filtered, so the
        // levels need their own check.
        if (!levelsFinite(region.source.leftMips) || !levelsFinite(region.source.rightMips))
            return SampleRegionFailure::nonFinitePreparedData;
        region.key = key;
        region.origin = &source;
        return region;
    }
    catch (const std::bad_alloc&)
    {
        return SampleRegionFailure::outOfMemory;
    }
    catch (const std::length_error&)
    {
        return SampleRegionFailure::outOfMemory;
    }
}
} // namespace pomwick

/*
 * Adds up stored floats, not frames: a stereo region counts each frame twice, and an empty vector
 * adds nothing.
 */
#include "pomwick/sources/PreparedSampleRegion.h"

namespace pomwick
{
std::size_t PreparedSampleRegion::retainedPcmFrames() const
{
    std::size_t values = source.left.size() + source.right.size();
    for (std::size_t level = 0; level < Source::mipLevelCount; ++level)
        values += source.leftMips[level].size() + source.rightMips[level].size();
    return values;
}
} // namespace pomwick

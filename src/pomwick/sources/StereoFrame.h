#pragma once

namespace pomwick
{
// One stereo sample; a mono read carries the same value in both channels.
struct StereoFrame
{
    float left = 0.0f;
    float right = 0.0f;
};
} // namespace pomwick

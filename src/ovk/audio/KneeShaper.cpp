/*
 * Maps the overshoot above the threshold to gain through flat, quadratic and sloped segments.
 */
#include "ovk/audio/KneeShaper.h"

namespace ovk::audio
{
float KneeShaper::calculateGR(float levelDb, float thresholdDb, float ratio) const
{
    const float over = levelDb - thresholdDb;
    // Ratio 4 gives -0.75: 8 dB over loses 6 dB.
    const float slope = 1.0f / ratio - 1.0f;
    if (kneeType == KneeType::hard || width < 0.1f)
        return over <= 0.0f ? 0.0f : over * slope;
    const float half = width * 0.5f;
    if (over <= -half)
        return 0.0f;
    if (over >= half)
        return over * slope;
    const float into = over + half;
    // At over = half, into equals width, giving slope * half, so the segments join.
    return slope * into * into / (2.0f * width);
}
} // namespace ovk::audio

/*
 * Turns a sound's sample settings into the frames, ratios, fades and gain a player works with, and
 * can widen a region too narrow to play. `configure` makes all its checks before it writes a
 * field, which is what keeps the window unchanged on failure. Both functions find a frame as the
 * floor of fraction times (frames - 1) in single precision; if one changed its rounding, a widened
 * region might be refused.
 */
#include "pomwick/sources/SampleWindow.h"

#include <cmath>

namespace pomwick
{
bool SampleWindow::configure(const SampleParameters& p, std::size_t frames, double sampleRate, int note)
{
    if (!std::isfinite(sampleRate) || sampleRate <= 0.0)
        return false;

    if (!p.sampleRegion)
    {
        // Without a region the whole source plays at its own pitch; the root, fine, fade and gain
        // settings are neither checked nor used.
        region = 0;
        tracking = p.sampleTracking ? 1 : 0;
        first = 0.0;
        length = static_cast<double>(frames);
        ratio = 1.0;
        fineRatio = 1.0;
        fadeInSamples = 0.0;
        fadeOutSamples = 0.0;
        gain = 1.0f;
        return true;
    }

    if (frames < 2 || p.sampleRoot < 0 || p.sampleRoot > 127)
        return false;
    if (!std::isfinite(p.sampleFine) || !std::isfinite(p.sampleStart) || !std::isfinite(p.sampleEnd) ||
        !std::isfinite(p.sampleFadeIn) || !std::isfinite(p.sampleFadeOut) || !std::isfinite(p.sampleGain))
        return false;
    if (std::abs(p.sampleFine) > 100.0f)
        return false;
    if (p.sampleStart < 0.0f || p.sampleEnd > 1.0f || !(p.sampleEnd > p.sampleStart))
        return false;
    // Frames are found in single precision, as the region's own cut is.
    const auto w = static_cast<float>(frames - 1);
    // With 101 frames, fractions 0.25 and 0.5 give frames 25 and 50.
    const float firstFrame = std::floor(p.sampleStart * w);
    const float lastFrame = std::floor(p.sampleEnd * w);
    // Different fractions can fall on one frame: with 11 frames, 0.31 and 0.38 both give frame 3,
    // and the region is refused.
    if (!(lastFrame > firstFrame))
        return false;
    if (p.sampleFadeIn < 0.0f || p.sampleFadeIn > 1000.0f || p.sampleFadeOut < 0.0f ||
        p.sampleFadeOut > 1000.0f)
        return false;
    if (p.sampleGain < -24.0f || p.sampleGain > 12.0f)
        return false;

    region = 1;
    tracking = p.sampleTracking ? 1 : 0;
    first = static_cast<double>(firstFrame);
    // Both end frames belong to the region, hence the 1: frames 25 to 50 make 26.
    length = static_cast<double>(lastFrame) - static_cast<double>(firstFrame) + 1.0;
    fineRatio = std::exp2(static_cast<double>(p.sampleFine) / 1200.0);
    // Note 72 over root 60 gives 2, an octave up, before the fine tuning. It is filled in whether
    // or not `tracking` is set.
    ratio = std::exp2(static_cast<double>(note - p.sampleRoot) / 12.0) * fineRatio;
    // Milliseconds to samples: 10 ms at 48000 Hz is 480.
    fadeInSamples = static_cast<double>(p.sampleFadeIn) * sampleRate * 0.001;
    fadeOutSamples = sampleRate * static_cast<double>(p.sampleFadeOut) * 0.001;
    gain = std::pow(10.0f, p.sampleGain / 20.0f);
    return true;
}

bool SampleWindow::widenToTwoFrames(float& start, float& end, std::size_t frames)
{
    if (frames < 2 || !std::isfinite(start) || !std::isfinite(end) || start < 0.0f || end > 1.0f ||
        !(start < end))
        return false;
    // Judged in single precision exactly as `configure` finds the frames, so that every widened
    // region configures.
    const auto w = static_cast<float>(frames - 1);
    const auto g = static_cast<double>(frames - 1);
    bool changed = false;
    float lastFrame = std::floor(end * w);
    // The end is settled first because the start is judged against its frame; it must reach frame
    // 1 to leave a frame before it.
    if (lastFrame < 1.0f)
    {
        // Toward 1, never past it: a two-frame source ends exactly at 1.
        end = std::nextafter(static_cast<float>(1.0 / g), 1.0f);
        // Rounding may still leave the product below 1, so the end climbs one float at a time.
        while (std::floor(end * w) < 1.0f && end < 1.0f)
            end = std::nextafter(end, 1.0f);
        lastFrame = std::floor(end * w);
        changed = true;
    }
    // The start may land a frame lower than needed: with 65 frames and both bounds on frame 32, it
    // becomes the float just below 31/64, which is frame 30.
    if (std::floor(start * w) >= lastFrame)
    {
        // Toward 0, never below it: a region ending at frame 1 starts exactly at 0.
        start = std::nextafter(static_cast<float>((static_cast<double>(lastFrame) - 1.0) / g), 0.0f);
        while (std::floor(start * w) >= lastFrame && start > 0.0f)
            start = std::nextafter(start, 0.0f);
        changed = true;
    }
    return changed;
}
} // namespace pomwick

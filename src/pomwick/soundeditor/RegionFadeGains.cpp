/*
 * Samples a region's fade envelope at evenly spaced points, taking length, fades and gain from a
 * configured SampleWindow. An empty result means too few points or a window that could not be
 * configured.
 */
#include "pomwick/soundeditor/RegionFadeGains.h"

#include "pomwick/model/SampleParameters.h"
#include "pomwick/sources/SampleWindow.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
std::vector<float> regionFadeGains(const Source& source, float start, float end, float fadeInMs,
                                   float fadeOutMs, int count)
{
    // The spacing divides by count - 1, so at least two points are needed.
    if (count < 2)
        return {};
    const std::size_t n = source.frames();
    // A region narrower than one frame step is widened as the region's own preparation widens it.
    SampleWindow::widenToTwoFrames(start, end, n);

    SampleParameters parameters;
    parameters.sampleRegion = true;
    parameters.sampleTracking = true;
    parameters.sampleRoot = 48;
    parameters.sampleFine = 0.0f;
    parameters.sampleStart = start;
    parameters.sampleEnd = end;
    parameters.sampleFadeIn = fadeInMs;
    parameters.sampleFadeOut = fadeOutMs;
    parameters.sampleGain = 0.0f;
    parameters.sampleFlex = false;
    SampleWindow window;
    if (!window.configure(parameters, n, source.sampleRate, 48))
        return {};

    std::vector<float> gains(static_cast<std::size_t>(count), 1.0f);
    // Without a region the curve stays flat at 1.
    if (window.region == 0)
        return gains;
    const double last = window.length - 1.0;
    const double fadeIn = window.fadeInSamples;
    const double fadeOut = window.fadeOutSamples;
    for (int i = 0; i < count; ++i)
    {
        double p = static_cast<double>(i) * last / static_cast<double>(count - 1);
        // At exactly last the range test below would give 0 even without a fade-out, so the final
        // point sits just before it.
        if (i == count - 1)
            p = std::nextafter(last, 0.0);
        double gain = 0.0;
        if (p >= 0.0 && p < last)
        {
            gain = window.gain;
            // A zero fade is skipped, avoiding a division by zero. Overlapping fades multiply:
            // with last at 100 and both fades 100 long, the midpoint gets 0.5 * 0.5 = 0.25 of the
            // window's gain.
            if (fadeOut > 0.0)
                gain *= std::clamp((last - p) / fadeOut, 0.0, 1.0);
            if (fadeIn > 0.0)
                gain *= std::clamp(p / fadeIn, 0.0, 1.0);
        }
        gains[static_cast<std::size_t>(i)] = static_cast<float>(gain);
    }
    return gains;
}
} // namespace pomwick::ui

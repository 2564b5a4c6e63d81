/*
 * Turns the region and loop positions of a model into four handle rectangles over the waveform
 * plot, and pointer movement back into values. Nothing is kept between calls, so each result
 * depends on the arguments alone. dragValue() does not limit what it returns; clampBoundary() and
 * clampLoop() do that as a separate step.
 */
#include "pomwick/soundeditor/SampleViewLayout.h"

#include "pomwick/controls/WorkshopSurface.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
namespace
{
// Below the lower bound gives the lower bound, else above the upper bound the upper bound.
double orderedClamp(double value, double lower, double upper)
{
    // The order of the tests matters when the bounds cross: the lower one is tried first.
    // std::clamp would be undefined there.
    if (value < lower)
        return lower;
    if (value > upper)
        return upper;
    return value;
}
} // namespace

std::array<juce::Rectangle<int>, 4> SampleViewLayout::handles(juce::Rectangle<int> waveformBounds,
                                                              const Model& model)
{
    std::array<juce::Rectangle<int>, 4> out{};
    if (waveformBounds.getWidth() <= 27)
        return out;
    const auto plot = WorkshopSurface::plot(waveformBounds);
    const int x0 = juce::roundToInt(plot.getX());
    const int y0 = juce::roundToInt(plot.getY());
    const int w = juce::roundToInt(plot.getWidth());
    const int h = juce::roundToInt(plot.getHeight());
    // In a plot narrower than one handle this falls back to the left edge, so the limits in at()
    // never cross.
    const int maxX = std::max(x0 + w - handleWidth, x0);
    const auto at = [&](double percent)
    {
        // Centres the handle on its value: with x0 = 10 and w = 500, 50 percent gives 250 + 10 -
        // 14 = 246.
        const int x = static_cast<int>(std::trunc(percent / 100.0 * w)) + x0 - handleWidth / 2;
        return std::max(std::min(x, maxX), x0);
    };
    out[0] = {at(model.regionStart), y0, handleWidth, h};
    out[1] = {at(model.regionEnd), y0, handleWidth, h};
    // With h = 100 the loop handles start 78 px down and are 22 high; with h = 10 they start at
    // the top and shrink to 10.
    const int k = h >= loopHandleHeight + 1 ? std::max(h, loopHandleHeight) : loopHandleHeight;
    const int top = y0 + k - loopHandleHeight;
    const int loopHeight = h - (k - loopHandleHeight);
    out[2] = {at(model.loopIn), top, handleWidth, loopHeight};
    out[3] = {at(model.loopOut), top, handleWidth, loopHeight};
    return out;
}

double SampleViewLayout::clampBoundary(std::size_t index, double value, const Model& model)
{
    switch (index)
    {
    case 0:
        return orderedClamp(value, 0.0, model.regionEnd - minimumRegion);
    case 1:
        return orderedClamp(value, model.regionStart + minimumRegion, 100.0);
    default:
        return orderedClamp(value, 0.0, maximumFadeMs);
    }
}

double SampleViewLayout::clampLoop(std::size_t index, double value, const Model& model)
{
    if (index == 2)
        return orderedClamp(value, model.regionStart, model.loopOut);
    return orderedClamp(value, model.loopIn, model.regionEnd);
}

double SampleViewLayout::dragValue(double pressValue, float dx, juce::Rectangle<int> waveformBounds)
{
    // At least 1 px, so an empty plot cannot divide by zero. On a 500 px plot, 25 px of movement
    // adds 5 percent.
    const float width = std::max(WorkshopSurface::plot(waveformBounds).getWidth(), 1.0f);
    return pressValue + static_cast<double>(dx) / static_cast<double>(width) * 100.0;
}
} // namespace pomwick::ui

/*
 * Builds a range whose three conversions replace a non-finite input with the fallback before the
 * wrapped range sees it. Each lambda captures its own copy of that range, so the result stays
 * usable after the argument is gone.
 */
#include "pomwick/model/FiniteRange.h"

#include <algorithm>
#include <cmath>

namespace pomwick::control
{
namespace
{
float roundedToStep(const juce::NormalisableRange<float>& range, float value) noexcept
{
    // An interval of 0 means no stepping and would divide by zero. With start 25 and interval 10,
    // 41 becomes 40, not 45.
    if (range.interval > 0.0f)
        value = std::round(value / range.interval) * range.interval;
    // Clamping comes last because rounding can leave the range: with start 2 and interval 5, 2
    // rounds to 0 and returns to 2.
    return value < range.start ? range.start : std::min(range.end, value);
}
} // namespace

juce::NormalisableRange<float> finiteRange(juce::NormalisableRange<float> range, float fallback,
                                           bool roundToStep)
{
    auto fromProportion = [range, fallback, roundToStep](float, float, float proportion)
    {
        const float value = std::isfinite(proportion) ? range.convertFrom0to1(proportion) : fallback;
        return roundToStep ? roundedToStep(range, value) : value;
    };
    // The value is brought into the range first: the proportion is clamped to 0..1 either way, and
    // the range's own conversion never sees a value it does not expect.
    auto toProportion = [range, fallback](float, float, float value)
    {
        if (!std::isfinite(value))
            value = fallback;
        return range.convertTo0to1(std::clamp(value, range.start, range.end));
    };
    auto snap = [range, fallback, roundToStep](float, float, float value)
    {
        if (!std::isfinite(value))
            value = fallback;
        return roundToStep ? roundedToStep(range, value) : range.snapToLegalValue(value);
    };
    juce::NormalisableRange<float> wrapped(range.start, range.end, std::move(fromProportion),
                                           std::move(toProportion), std::move(snap));
    // The constructor taking functions does not set these, so they are copied for code that reads
    // them.
    wrapped.interval = range.interval;
    wrapped.skew = range.skew;
    wrapped.symmetricSkew = range.symmetricSkew;
    return wrapped;
}
} // namespace pomwick::control

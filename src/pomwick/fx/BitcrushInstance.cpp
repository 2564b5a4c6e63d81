#include "pomwick/fx/BitcrushInstance.h"

#include "pomwick/fx/ModuleValues.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{

namespace
{

// Rounds half away from zero the way the quantiser always has: add just under a half and truncate.
float roundedHalfAway(float value) noexcept
{
    return std::trunc(value + (value >= 0.0f ? 0.49999997f : -0.49999997f));
}

} // namespace

void BitcrushInstance::prepare(double rate)
{
    const int ramp = fx::settingRampLength(fx::moduleRate(rate));
    bitDepth.setLength(ramp);
    wet.setLength(ramp);
    bitDepth.reset(8.0f);
    wet.reset(0.0f);
    lifecycle.forget();
    clearHeld();
    wasWet = false;
}

void BitcrushInstance::reset() noexcept
{
    clearHeld();
    wet.reset(0.0f);
    wasWet = false;
    lifecycle.forget();
}

void BitcrushInstance::clearHeld() noexcept
{
    heldLeft = 0.0f;
    heldRight = 0.0f;
    counter = 0;
    quantizedScale = 0.0f;
}

void BitcrushInstance::configure(bool present, bool on, unsigned generation,
                                 const BitcrushParameters& parameters, float mix, float mixScale) noexcept
{
    settings = parameters;
    enabled = present && on;
    mixShare = fx::effectiveMix(mix, mixScale);
    lifecycle.observe(generation, enabled);
    if (lifecycle.pending())
    {
        if (wasWet || wet.value() != 0.0f)
        {
            wet.setTarget(0.0f);
            return;
        }
        clearHeld();
        lifecycle.adopt();
    }
    applySettings();
}

void BitcrushInstance::applySettings() noexcept
{
    bitDepth.setTarget(fx::settingWithin(settings.bits, 2.0f, 16.0f, 8.0f));
    hold = static_cast<int>(std::lround(fx::settingWithin(settings.hold, 1.0f, 32.0f, 4.0f)));
    wet.setTarget(enabled ? mixShare : 0.0f);
}

void BitcrushInstance::rest(int count) noexcept
{
    if (count <= 0)
        return;
    const float b = bitDepth.value();
    if (b != scaledDepth)
    {
        scaledDepth = b;
        scale = std::exp2(b - 1.0f);
    }
    // The first sample captures (or trims the counter to the hold), then it counts down through
    // hold - 1 .. 0, capturing a new silent sample each time it passes 0.
    const int first = (counter <= 0 ? hold : std::min(counter, hold)) - 1;
    counter = ((first - (count - 1)) % hold + hold) % hold;
}

void BitcrushInstance::takeDepth(float b) noexcept
{
    if (b != scaledDepth)
    {
        scaledDepth = b;
        scale = std::exp2(b - 1.0f);
    }
}

inline void BitcrushInstance::holdFrom(float x, float y) noexcept
{
    if (counter <= 0)
    {
        heldLeft = x;
        heldRight = y;
        counter = hold;
        quantizedScale = 0.0f;
    }
    else if (counter > hold)
    {
        counter = hold;
    }
    // The levels change only with a capture or the depth: two divisions a capture, not a sample.
    if (quantizedScale != scale)
    {
        quantizedLeft = roundedHalfAway(scale * heldLeft) / scale;
        quantizedRight = roundedHalfAway(scale * heldRight) / scale;
        quantizedScale = scale;
    }
}

bool BitcrushInstance::process(float& left, float& right) noexcept
{
    const float b = bitDepth.next();
    const float w = wet.next();
    if (w == 0.0f)
    {
        if (wasWet)
        {
            clearHeld();
            wasWet = false;
        }
        if (lifecycle.pending())
        {
            lifecycle.adopt();
            applySettings();
        }
        return false;
    }
    wasWet = true;
    takeDepth(b);
    const float x = fx::limitedInput(left);
    const float y = fx::limitedInput(right);
    holdFrom(x, y);
    left = x + (quantizedLeft - x) * w;
    right = y + (quantizedRight - y) * w;
    --counter;
    return true;
}

void BitcrushInstance::processSamples(float* left, float* right, int count) noexcept
{
    if (lifecycle.pending() || wet.moving() || bitDepth.moving() || wet.value() == 0.0f)
    {
        for (int i = 0; i < count; ++i)
            process(left[i], right[i]);
        return;
    }
    // Nothing moves: what process() does, a held level at a time. The first sample of a stretch
    // captures (or trims the counter); the rest only mix in the level it holds, in a loop the
    // compiler runs four lanes wide (about half the crusher's cost under full load).
    wasWet = true;
    takeDepth(bitDepth.value());
    const float w = wet.value();
    for (int i = 0; i < count;)
    {
        holdFrom(fx::limitedInput(left[i]), fx::limitedInput(right[i]));
        const int end = i + std::min(counter, count - i);
        counter -= end - i;
        for (; i < end; ++i)
        {
            const float x = fx::limitedInput(left[i]);
            const float y = fx::limitedInput(right[i]);
            left[i] = x + (quantizedLeft - x) * w;
            right[i] = y + (quantizedRight - y) * w;
        }
    }
}

} // namespace pomwick

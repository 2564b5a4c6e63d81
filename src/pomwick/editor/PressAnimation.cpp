/*
 * Turns note and pointer state into animation values, using two clocks restarted by events and two
 * eased levels kept between frames.
 */
#include "pomwick/editor/PressAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pomwick::ui
{
PressAnimation::Values PressAnimation::step(std::uint64_t strikes, int heldVoices, int focus, float d,
                                            bool reduced)
{
    const bool holding = heldVoices > 0;
    // The first call only records the strike count, so earlier notes set off no attack unless
    // voices are still held.
    const bool firstWithNotes = !initialised && holding;
    if (!initialised)
    {
        initialised = true;
        if (holding)
            pressClock = 0.0f;
    }
    else if (strikes != lastStrikes)
    {
        pressClock = 0.0f;
    }
    if (!firstWithNotes && !holding && held)
        releaseClock = 0.0f;
    lastStrikes = strikes;
    held = holding;
    pressClock = std::min(pressClock + d, 2.0f);
    releaseClock = std::min(releaseClock + d, 2.0f);
    // Pressing is quicker than letting go.
    const float tau = holding ? 0.035f : 0.085f;
    press += ((holding ? 1.0f : 0.0f) - press) * (1.0f - std::exp(-d / tau));
    attention += ((focus >= 0 ? 1.0f : 0.0f) - attention) * (1.0f - std::exp(-18.0f * d));

    Values v;
    if (reduced)
    {
        press = 0.0f;
        attention = 0.0f;
    }
    else
    {
        // Rises over 0.06 s while already decaying, which leaves about 0.43 at the end of the
        // rise.
        v.attack = std::sin(std::min(pressClock / 0.06f, 1.0f) * std::numbers::pi_v<float> / 2.0f) *
                   std::exp(-14.0f * pressClock);
        v.recoil = std::sin(27.0f * releaseClock) * std::exp(-10.0f * releaseClock);
        // The last part keeps the focus until its attention has faded below 0.001.
        if (focus < 0)
            focus = attention >= 0.001f ? lastFocus : -1;
    }
    lastFocus = focus;
    v.press = press;
    v.attention = attention;
    v.focus = focus;
    return v;
}
} // namespace pomwick::ui

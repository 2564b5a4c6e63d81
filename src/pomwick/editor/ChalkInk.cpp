/*
 * Gives each drawer object's chalk its colour, its wobble and its widths, chosen by the material
 * number. The three functions share no state and are fully determined by their arguments. A number
 * without an entry of its own falls back to a neutral colour, no movement or default widths.
 */
#include "pomwick/editor/ChalkInk.h"

#include "pomwick/controls/PaperStyle.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pomwick::scene
{
std::uint32_t chalkInkArgb(int material)
{
    static constexpr std::array<std::uint32_t, 9> inks{0xfff2b39e, 0xffadd9ec, 0xffefd78f,
                                                       0xffeac89a, 0xffe9dfaa, 0xffd3c3ef,
                                                       0xfff1cab1, 0xfff5efd8, 0xffb9e0c6};
    // The range check must come before the cast, since -1 is an ordinary value meaning no
    // material.
    if (material < 0 || material >= static_cast<int>(inks.size()))
        return ui::PaperStyle::plotAnnotation.getARGB();
    return inks[static_cast<std::size_t>(material)];
}
} // namespace pomwick::scene

namespace pomwick
{
juce::Point<float> materialInk(int material, float position, float phase, float amount, bool reducedMotion)
{
    // Written as a negated test so that a NaN amount also gives no movement.
    if (reducedMotion || !(amount > 0.0f))
        return {};
    const float u = std::clamp(position, 0.0f, 1.0f);
    // The envelope is 1 at the middle and 0 at both ends. The ends are tested because the sine of
    // a float pi is not exactly 0.
    const float e = u > 0.0f && u < 1.0f ? std::sin(juce::MathConstants<float>::pi * u) : 0.0f;
    const float a = std::min(1.0f, amount);
    const float t = juce::MathConstants<float>::pi * u;
    switch (material)
    {
    case 0:
    case 6:
        return {0.0f, 16.0f * a * e * std::sin(5.0f * t - 48.0f * phase)};
    case 1:
        return {3.0f * a * e * std::sin(6.0f * t + 31.0f * phase),
                7.0f * a * e *
                    (std::sin(3.0f * t - 35.0f * phase) + 0.25f * std::sin(7.0f * t + 23.0f * phase))};
    case 2:
    case 3:
        // Uses the squared position in place of the envelope: the start is held and the end swings
        // most, up to 22, against 5.5 halfway.
        return {0.0f, 22.0f * a * u * u * std::sin(25.0f * phase)};
    case 4:
        return {0.0f, 3.0f * a * e * std::sin(7.0f * t - 55.0f * phase)};
    case 5:
        return {0.0f, 5.0f * a * e * std::sin(4.0f * t - 41.0f * phase)};
    case 7:
        // The arcsine of a sine is a triangle wave reaching about 1.57, so the vertical movement
        // has sharp turns and peaks near 7.9.
        return {2.0f * a * e * std::sin(9.0f * t + 17.0f * phase),
                5.0f * a * e * std::asin(std::sin(8.0f * t - 23.0f * phase))};
    case 8:
        return {0.0f, 12.0f * a * e *
                          (std::sin(2.0f * t - 12.0f * phase) + 0.3f * std::sin(4.0f * t + 19.0f * phase))};
    default:
        return {};
    }
}
} // namespace pomwick

namespace pomwick::ui
{
ChalkWidths chalkWidths(int material)
{
    switch (material)
    {
    case 1:
        return {6.0f, 2.0f, true};
    case 2:
        return {8.0f, 3.3f, false};
    default:
        return {};
    }
}
} // namespace pomwick::ui

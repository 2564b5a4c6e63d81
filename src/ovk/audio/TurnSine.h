#pragma once

#include <numbers>

namespace ovk::audio
{

// sin and cos of 2 pi turns for oscillators and LFOs that run per voice and per sample, at a
// fraction of the cost of the library's: the turn is reduced exactly to a quarter turn plus an
// angle within +-pi/4, and the sine and cosine of that angle are taken from their Taylor series (up
// to x^15 and x^16, whose first dropped terms stay under 5e-17 there), evaluated by pairs so that
// the multiplications overlap. Within 2e-15 of the exact values, so values rounded to float come out
// the same but for rare ties. Turns up to 2^49 in magnitude.
struct TurnSine
{
    struct Pair
    {
        double sine, cosine;
    };

    static Pair both(double turns) noexcept
    {
        // Adding and taking away 1.5 * 2^52 rounds to the nearest whole number without a call or a
        // change of rounding mode; both differences below are exact.
        constexpr double shifter = 6755399441055744.0;
        const double x = turns - ((turns + shifter) - shifter);         // -1/2..1/2
        const double quarter = (4.0 * x + shifter) - shifter;           // -2..2
        const double a = 2.0 * std::numbers::pi * (x - 0.25 * quarter); // -pi/4..pi/4
        const double y = a * a, y2 = y * y, y4 = y2 * y2;

        const double s =
            a + a * y *
                    ((-1.0 / 6.0 + y * (1.0 / 120.0)) + y2 * (-1.0 / 5040.0 + y * (1.0 / 362880.0)) +
                     y4 * ((-1.0 / 39916800.0 + y * (1.0 / 6227020800.0)) + y2 * (-1.0 / 1307674368000.0)));
        const double c = 1.0 + y * ((-0.5 + y * (1.0 / 24.0)) + y2 * (-1.0 / 720.0 + y * (1.0 / 40320.0)) +
                                    y4 * ((-1.0 / 3628800.0 + y * (1.0 / 479001600.0)) +
                                          y2 * (-1.0 / 87178291200.0 + y * (1.0 / 20922789888000.0))));
        switch (static_cast<int>(quarter))
        {
        case 1:
            return {c, -s};
        case 2:
        case -2:
            return {-s, -c};
        case -1:
            return {-c, s};
        default:
            return {s, c};
        }
    }

    static double sine(double turns) noexcept { return both(turns).sine; }
};

} // namespace ovk::audio

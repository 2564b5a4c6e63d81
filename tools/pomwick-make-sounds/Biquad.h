/*
 * Filters one sample at a time with five coefficients and a memory of the last two inputs and
 * outputs. A factory derives the coefficients from frequency, q and rate, and process then carries
 * the memory from call to call, so each independent signal needs its own copy.
 */
#pragma once

#include <cmath>
#include <numbers>

namespace pomwick::soundmaker
{
// A second-order filter (the usual cookbook band-pass, low-pass and high-pass shapes), run in double.
class Biquad
{
public:
    static Biquad bandPass(double frequency, double q, double rate)
    {
        const Shape s = shape(frequency, q, rate);
        return normalised(s.alpha, 0.0, -s.alpha, s);
    }

    static Biquad lowPass(double frequency, double q, double rate)
    {
        const Shape s = shape(frequency, q, rate);
        return normalised((1.0 - s.cosine) / 2.0, 1.0 - s.cosine, (1.0 - s.cosine) / 2.0, s);
    }

    static Biquad highPass(double frequency, double q, double rate)
    {
        const Shape s = shape(frequency, q, rate);
        return normalised((1.0 + s.cosine) / 2.0, -(1.0 + s.cosine), (1.0 + s.cosine) / 2.0, s);
    }

    double process(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values shift first; storing x in x1 earlier would lose the previous input.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    struct Shape
    {
        double cosine;
        double alpha;
    };

    // Needs nonzero q and rate. At a quarter of the rate with q 0.5, cosine is about 0 and alpha
    // 1, so lowPass gets b0 0.25, b1 0.5 and b2 0.25.
    static Shape shape(double frequency, double q, double rate)
    {
        const double w = 2.0 * std::numbers::pi * frequency / rate;
        return {std::cos(w), std::sin(w) / (2.0 * q)};
    }

    static Biquad normalised(double n0, double n1, double n2, Shape s)
    {
        const double a0 = 1.0 + s.alpha;
        Biquad f;
        f.b0 = n0 / a0;
        f.b1 = n1 / a0;
        f.b2 = n2 / a0;
        f.a1 = -2.0 * s.cosine / a0;
        f.a2 = (1.0 - s.alpha) / a0;
        return f;
    }

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};
} // namespace pomwick::soundmaker

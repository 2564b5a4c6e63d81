#pragma once

#include <cmath>
#include <numbers>

namespace pomwick::soundmaker
{
// A one-pole low-pass; `high` gives the matching high-pass (input minus the low-pass).
class OnePole
{
public:
    OnePole(double frequency, double rate) : g(1.0 - std::exp(-2.0 * std::numbers::pi * frequency / rate)) {}

    double low(double x)
    {
        y += (x - y) * g;
        return y;
    }

    double high(double x) { return x - low(x); }

private:
    double g;
    double y = 0.0;
};
} // namespace pomwick::soundmaker

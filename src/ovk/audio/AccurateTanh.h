#pragma once

namespace ovk::audio
{
// tanh of n values, within 1e-15 of std::tanh's, at a fraction of its cost (an instrument's output
// shape takes two a frame): 1 - 2 / (e^2|x| + 1) with the power from AccurateExp2, four at a time.
// NaN stays NaN; beyond |x| = 20 the value is +-1, as the library's is in double precision.
void accurateTanh(const double* x, double* out, int n) noexcept;
} // namespace ovk::audio

#pragma once

namespace pomwick
{
// The output limiter's settings; its on switch travels in `RackParameters::fxLimitOn`.
struct LimiterParameters
{
    float drive = 0.0f;   // dB
    float ceiling = 0.0f; // dB
    float release = 0.0f; // ms

    bool operator==(const LimiterParameters&) const = default;
};
} // namespace pomwick

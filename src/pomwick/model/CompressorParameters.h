#pragma once

namespace pomwick
{
struct CompressorParameters
{
    float threshold = 0.0f; // dB
    float ratio = 0.0f;
    float attack = 0.0f;  // ms
    float release = 0.0f; // ms
    float knee = 0.0f;    // dB
    float makeup = 0.0f;  // dB
    float mix = 0.0f;     // fraction

    bool operator==(const CompressorParameters&) const = default;
};
} // namespace pomwick

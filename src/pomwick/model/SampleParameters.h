#pragma once

#include <cstdint>

namespace pomwick
{
// The object-sample settings of a sound; also what a prepared region and flex bank were made for.
// The defaults are those of a sound without a region: key tracking on, root note 48, the whole source.
struct SampleParameters
{
    bool sampleRegion = false;
    bool sampleTracking = true;
    std::int32_t sampleRoot = 48;
    float sampleFine = 0.0f;    // cents
    float sampleStart = 0.0f;   // fraction of the source
    float sampleEnd = 1.0f;     // fraction of the source
    float sampleFadeIn = 0.0f;  // ms
    float sampleFadeOut = 0.0f; // ms
    float sampleGain = 0.0f;    // dB
    bool sampleFlex = false;

    bool operator==(const SampleParameters&) const = default;
};
} // namespace pomwick

#pragma once

#include <cstdint>

namespace pomwick
{
// The wavetable banks are built once by the processor; the records only borrow them.
class PreparedBodyBank;
class PreparedExtendedBodyBank;

// The Wave layer's settings for one block; copied into each voice at note start.
struct BodyDesignParameters
{
    std::int32_t bodyWave = 0;
    bool bodyFilter = false;
    float bodyCutoff = 0.0f; // Hz
    float bodyResonance = 0.0f;
    float bodyOctave = 0.0f;
    float bodyFine = 0.0f;  // cents
    float bodyLevel = 0.0f; // 0..1
    std::int32_t bodySourceRevision = 0;
    const PreparedBodyBank* bank = nullptr;
    bool bodyExtendedBandwidth = false;
    const PreparedExtendedBodyBank* extendedBank = nullptr;
    double phaseComparison = 0.0;
    std::int32_t bodyClassicSource = 0;
    std::int32_t bodySourceFamily = 0; // 2 (noise) whenever Brown noise is on
    float bodyPulseWidth = 0.0f;       // percent
    double edge = 0.0;                 // 0..1
    bool pulseEdge = false;
    std::uint32_t bodyNoiseColor = 0; // 0 white, 1 pink, 2 brown

    bool operator==(const BodyDesignParameters&) const = default;
};
} // namespace pomwick

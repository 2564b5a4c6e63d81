/*
 * Plain settings records with defaults and no behaviour of their own. AdsrParameters is the shared
 * part, held by value twice in LayerEnvelopeSettings and once in UtilityParameters, while
 * BodyDesignParameters refers to its two table banks by pointer, so declaring their classes is
 * enough here.
 */
#pragma once

// Temporary stand-ins for the per-block records of the core model, so that the voice code builds
// before the core lands. Replaced by the core's own headers when it is merged.

#include <cstdint>

namespace pomwick
{
class PreparedBodyBank;
class PreparedExtendedBodyBank;

enum class BodyKind : std::uint8_t
{
    hybrid = 0,
    harmonic = 1
};

struct AdsrParameters
{
    float attack = 5.0f;
    float decay = 300.0f;
    float sustain = 0.7f;
    float release = 180.0f;
    std::int32_t attackCurve = 1;
    std::int32_t decayCurve = 2;
    std::int32_t releaseCurve = 2;
};

struct LayerEnvelopeSettings
{
    bool bodyEnvelope = false;
    bool bodyHold = false;
    AdsrParameters body;
    bool bodyLoop = false;
    bool objectEnvelope = false;
    bool objectHold = false;
    AdsrParameters object;
    bool objectLoop = false;
};

struct BodyDesignParameters
{
    std::int32_t bodyWave = 0;
    bool bodyFilter = false;
    float bodyCutoff = 12000.0f;
    float bodyResonance = 0.71f;
    float bodyOctave = 0.0f;
    float bodyFine = 0.0f;
    float bodyLevel = 1.0f;
    std::int32_t bodySourceRevision = 0;
    // Null until set and not owned: copying the record copies only the address, so the bank must
    // outlive its use through any copy.
    const PreparedBodyBank* bank = nullptr;
    bool bodyExtendedBandwidth = false;
    const PreparedExtendedBodyBank* extendedBank = nullptr;
    double phaseComparison = 0.0;
    std::int32_t bodyClassicSource = 0;
    std::int32_t bodySourceFamily = 0;
    float bodyPulseWidth = 50.0f;
    double edge = 0.0;
    bool pulseEdge = false;
    std::uint32_t bodyNoiseColor = 0;
};

struct UtilityParameters
{
    bool utilityEnabled = false;
    std::uint32_t utilityColor = 0;
    float utilityLevel = 0.25f;
    // Filled in member order: attack 1, decay 100, sustain 1, release 30, then the three curves,
    // so reordering AdsrParameters would change these defaults.
    AdsrParameters envelope{1.0f, 100.0f, 1.0f, 30.0f, 1, 2, 2};
    bool utilityFilter = false;
    float utilityCutoff = 12000.0f;
    float utilityResonance = 0.71f;
};
} // namespace pomwick

#pragma once

#include "pomwick/model/UtilityParameters.h"
#include "pomwick/voice/AdsrEnvelope.h"
#include "pomwick/voice/BodyFilter.h"
#include "pomwick/voice/BodyNoteContext.h"
#include "pomwick/voice/BrownNoise.h"
#include "pomwick/voice/PinkNoiseSource.h"
#include "pomwick/voice/WhiteNoise.h"

#include <array>
#include <cstdint>

namespace pomwick
{
// The Utility layer: a filtered noise bed with its own envelope and level. All three colours run
// all the time so that a colour change is a plain 5 ms crossfade. Each colour is what a Wave
// layer's noise body of that colour would make; as the three share every setting but the colour,
// they share one level glide and one filter (with a memory each). Audio thread only.
class UtilityVoice
{
public:
    // The constant that keeps the Utility noise apart from the Wave layer's noise of the same note.
    static constexpr std::uint32_t seedSalt = 0x55544C59u;

    // The noise bed does not follow the velocity.
    void start(double sampleRate, float velocity, const UtilityParameters& parameters,
               BodyNoteContext context);
    void update(const UtilityParameters& parameters) { update(parameters, 0.0f); }
    // The same with the filter's cutoff moved by `cutoffOctaves` of modulation, worked out only
    // when the filter reads it.
    void update(const UtilityParameters& parameters, float cutoffOctaves);
    // Only the filter's cutoff moved by `cutoffOctaves`, after update() took `parameters` for the
    // block: what update() would do then, without checking the rest again.
    void modulateFilter(const UtilityParameters& parameters, float cutoffOctaves)
    {
        if (running)
            filter.retarget(parameters.utilityFilter, parameters.utilityCutoff, cutoffOctaves,
                            parameters.utilityResonance);
    }
    float next();
    // Note-off (fast false, over the release time) or a quick stop over `ms` (fast true).
    void release(float ms, bool fast);

    // Running: started with the layer on and not yet faded to silence.
    bool active() const { return running; }
    bool switchedOff() const { return off; }

private:
    WhiteNoise white;
    PinkNoiseSource pink;
    BrownNoise brown;
    BodyFilter filter;
    std::array<BodyFilter::Memory, 3> memories{};
    float level = 1.0f;
    float levelTarget = 1.0f;
    float smoothing = 1.0f;
    std::array<double, 3> gains{};
    std::array<double, 3> startGains{};
    std::uint32_t selected = 0;
    std::int32_t fadeStep = 0;
    std::int32_t fadeLength = 1;
    double sampleRate = 48000.0;
    AdsrEnvelope envelope;
    bool running = false;
    bool off = false;
};
} // namespace pomwick

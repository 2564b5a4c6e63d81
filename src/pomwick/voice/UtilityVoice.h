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
    // `n` samples of the layer with the filter's cutoff modulation moving: for each i in order,
    //     if (cutoffOctaves[i] != appliedOctaves)   // true for a NaN too
    //     {
    //         modulateFilter(parameters, cutoffOctaves[i]);
    //         appliedOctaves = cutoffOctaves[i];
    //     }
    //     out[i] = active() ? next() : 0.0f;
    // to the bit, with the noise, the filter's memories, the level and the fade kept local through
    // the run. Returns the samples the layer was active before: active() held before sample i's
    // next() for every i below the count and for none from it on (n when it was active before each,
    // 0 when it was not running at all; the layer ended with the sample before the count when that
    // is below n).
    int nextRun(const UtilityParameters& parameters, const float* cutoffOctaves, float& appliedOctaves,
                float* out, int n);
    // Note-off (fast false, over the release time) or a quick stop over `ms` (fast true).
    void release(float ms, bool fast);

    // Running: started with the layer on and not yet faded to silence.
    bool active() const { return running; }
    bool switchedOff() const { return off; }

private:
    // What moves every sample, apart from the white noise, the envelope and the filter's shared
    // settings: a run takes a copy and writes it back, so that its loop keeps the state out of the
    // members.
    struct Bed
    {
        PinkNoiseSource pink;
        BrownNoise brown;
        std::array<BodyFilter::Memory, 3> memories{};
        float level = 1.0f;
        std::array<double, 3> gains{};
        std::int32_t fadeStep = 0;
    };

    // One sample of `bed` under the envelope's value `e`, from each colour's next noise sample
    // (white, pink, brown), which the generators have already stepped past; `crossfading` while the
    // colours' crossfade has samples left (bed.fadeStep < fadeLength). Outside it, `colour` is the
    // selected colour when the caller knows it, else selectedColour (read as it goes).
    static constexpr std::uint32_t selectedColour = 3;
    template<bool crossfading, std::uint32_t colour>
    float sound(Bed& bed, float e, std::array<float, 3> colours);

    WhiteNoise white;
    Bed bed;
    BodyFilter filter;
    float levelTarget = 1.0f;
    float smoothing = 1.0f;
    std::array<double, 3> startGains{};
    std::uint32_t selected = 0;
    std::int32_t fadeLength = 1;
    double sampleRate = 48000.0;
    AdsrEnvelope envelope;
    bool running = false;
    bool off = false;
};
} // namespace pomwick

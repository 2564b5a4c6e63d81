#pragma once

#include "pomwick/model/BodyDesignParameters.h"
#include "pomwick/model/BodyKind.h"
#include "pomwick/voice/BankTables.h"
#include "pomwick/voice/BodyFilter.h"
#include "pomwick/voice/BodyNoteContext.h"
#include "pomwick/voice/BrownNoise.h"
#include "pomwick/voice/HarmonicBody.h"
#include "pomwick/voice/HybridBody.h"
#include "pomwick/voice/PinkNoiseSource.h"
#include "pomwick/voice/WhiteNoise.h"

#include <cmath>
#include <cstdint>

namespace pomwick
{
// The oscillator of a Wave layer (and of each Utility noise colour): at note start it picks one
// source from the design record and the sound's body kind (hybrid or harmonic body, basic or
// extended wavetable bank, pulse, noise), then runs it through the optional phase sections, the
// filter and the level. Audio thread only; a default voice is silent until started.
class BodyVoice
{
public:
    enum class Path : std::int32_t
    {
        noise,
        pulse,
        extendedBank,
        basicBank,
        harmonic,
        hybrid
    };

    BodyVoice();

    void start(double sampleRate, float velocity, BodyKind kind, BodyDesignParameters design,
               BodyNoteContext context);
    float next(double frequencyHz);

    // Retargets between samples.
    void setPitchOffsetTarget(float semitones) { pitchTarget = semitones; }
    void setLevelTarget(float target) { levelTarget = target; }
    // A new design copy; only the filter's fields are read after the start.
    void setDesign(const BodyDesignParameters& next);
    // The filter follows `design`'s settings with its cutoff moved by `cutoffOctaves` of modulation
    // (worked out only when the filter reads it); the design copy stays as it is.
    void modulateFilter(const BodyDesignParameters& design, float cutoffOctaves)
    {
        filter.retarget(design.bodyFilter, design.bodyCutoff, cutoffOctaves, design.bodyResonance);
    }
    // Pulse width in percent, for the pulse source only; ignored outside 5..95 or when not finite.
    // Inline: a pulse-width route calls it every sample, on every source.
    void setPulseWidthTarget(float percent)
    {
        if (chosen == Path::pulse && std::isfinite(percent) && percent >= 5.0f && percent <= 95.0f)
            widthTarget = percent / 100.0f;
    }

    bool ready() const { return isReady; }
    Path path() const { return chosen; }
    const BodyDesignParameters& design() const { return designCopy; }

private:
    // Second-order allpass that shifts the phases of the extended-bank saw and square.
    struct PhaseComparison
    {
        double a1 = 0.0, a2 = 0.0;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        bool bypass = true;

        void start(double amount);
        float next(float x);
    };

    // Two first-order allpasses in series that soften the edges of the bank waves and the pulse.
    struct Edge
    {
        double e = 1.0;
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        bool bypass = true;

        void start(double amount);
        float next(float x);
    };

    float sourceSample(double frequency);
    void advance(double& at, double frequency) const;
    const bank::Blend& blendFor(double frequency);

    BodyDesignParameters designCopy;
    BodyKind kind = BodyKind::hybrid;
    Path chosen = Path::hybrid;
    bool isReady = false;
    double sampleRate = 48000.0;
    PhaseComparison phaseSection;
    Edge edgeSection;

    double phase = 0.0;
    int bankFamily = 0;
    // The bank levels for the frequency read last; chosen again only when the frequency moves.
    bank::Blend blend;
    double blendFrequency = -1.0;
    float width = 0.5f;
    float widthTarget = 0.5f;
    std::uint32_t noiseColor = 0;
    WhiteNoise white;
    PinkNoiseSource pink;
    BrownNoise brown;
    HybridBody hybrid;
    HarmonicBody harmonic;

    float pitch = 0.0f;
    float pitchTarget = 0.0f;
    // 2^(ratioPitch / 12), for whichever offset was played last (also by an earlier note).
    float ratioPitch = 0.0f;
    double pitchRatio = 1.0;
    float level = 1.0f;
    float levelTarget = 1.0f;
    float smoothing = 1.0f;
    BodyFilter filter;
};
} // namespace pomwick

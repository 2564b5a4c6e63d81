#pragma once

#include "pomwick/model/LayerEnvelopeSettings.h"
#include "pomwick/voice/AdsrEnvelope.h"

#include <algorithm>
#include <cstdint>

namespace pomwick
{
// The amplitudes of a voice's Wave and Object layers: one shared gate while neither layer uses its
// envelope, else one envelope or gate per layer. The Object layer may hold a note-off back until
// its sample loops or ends (play to end). Audio thread only. The per-sample steps are inline: a
// voice takes them every sample, and the calls were a good part of them.
class LayerAmplitude
{
public:
    // A linear gate: a 5 ms fade-in to 1, then a fade-out from wherever it stands.
    struct Gate
    {
        std::int32_t inStep = 0;
        std::int32_t inLength = 1;
        std::int32_t outStep = 0;
        std::int32_t outLength = 1;
        float value = 0.0f;
        float startLevel = 0.0f;
        bool releasing = false;

        void open(std::int32_t fadeInLength);
        void fadeOut(float ms, double sampleRate);
        float next();
        bool closed() const { return releasing && outStep >= outLength; }
    };

    class Layer
    {
    public:
        void start(double rate, bool envelopeOn, bool holds, const AdsrParameters& parameters,
                   std::int32_t fadeInLength);
        // Note-off (fast false) or a quick stop (fast true); a held layer only notes a note-off.
        void release(float ms, bool fast);
        // Ends a hold when the loop turns on, carrying out a pending note-off, then follows the
        // envelope parameters.
        void update(const AdsrParameters& parameters, bool loop);
        float next();
        bool finished() const;

        // The sample has played out while a note-off waits for it: the note-off is carried out now,
        // as a quick fade over `ms`, so whatever the layer still sounds (its grains) fades out.
        void carryOutPendingRelease(float ms);
        void switchOff() { off = true; }
        bool isOff() const { return off; }
        bool holding() const { return hold; }
        bool releasePending() const { return pending; }
        float amplitude() const { return last; }
        const AdsrEnvelope& envelope() const { return adsr; }

    private:
        AdsrEnvelope adsr;
        double sampleRate = 48000.0;
        Gate gate;
        bool envelopeActive = false;
        bool off = false;
        bool hold = false;
        bool pending = false;
        float pendingMs = 0.0f;
        float last = 0.0f;
    };

    // The factors of one sample: `common` scales the whole voice, `wave` and `object` their layers.
    struct Factors
    {
        float common = 1.0f;
        float wave = 1.0f;
        float object = 1.0f;
    };

    void start(double sampleRate, const LayerEnvelopeSettings& settings);
    void update(const LayerEnvelopeSettings& settings);
    // The shared gate's fade-out, which the instrument runs beside each layer's release.
    void fadeSharedGate(float ms) { shared.fadeOut(ms, rate); }
    Factors next();
    bool finished() const;

    Layer& wave() { return waveLayer; }
    Layer& object() { return objectLayer; }
    const Layer& wave() const { return waveLayer; }
    const Layer& object() const { return objectLayer; }
    bool separate() const { return split; }

private:
    Layer waveLayer;
    Layer objectLayer;
    Gate shared;
    double rate = 48000.0;
    bool split = false;
};
inline float LayerAmplitude::Gate::next()
{
    if (!releasing)
    {
        // Open: the value stays at 1 (inLength / inLength) without a division a sample.
        if (inStep == inLength)
            return value;
        inStep = std::min(inLength, inStep + 1);
        value = static_cast<float>(inStep) / static_cast<float>(inLength);
    }
    else
    {
        outStep = std::min(outLength, outStep + 1);
        value =
            std::max(0.0f, 1.0f - static_cast<float>(outStep) / static_cast<float>(outLength)) * startLevel;
    }
    return value;
}

inline float LayerAmplitude::Layer::next()
{
    if (off)
        last = 0.0f;
    else if (envelopeActive)
        last = adsr.next();
    else
        last = gate.next();
    return last;
}

inline bool LayerAmplitude::Layer::finished() const
{
    if (off)
        return true;
    return envelopeActive ? adsr.idle() : gate.closed();
}

inline LayerAmplitude::Factors LayerAmplitude::next()
{
    Factors f;
    if (split)
    {
        f.wave = waveLayer.next();
        f.object = objectLayer.next();
    }
    else
    {
        f.common = shared.next();
        // A layer switched off by its source stays silent under the shared gate too.
        f.wave = waveLayer.isOff() ? 0.0f : 1.0f;
        f.object = objectLayer.isOff() ? 0.0f : 1.0f;
    }
    return f;
}

inline bool LayerAmplitude::finished() const
{
    if (split)
        return waveLayer.finished() && objectLayer.finished();
    return shared.closed();
}
} // namespace pomwick

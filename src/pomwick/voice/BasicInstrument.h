#pragma once

#include "ovk/audio/LinearRamp.h"
#include "pomwick/model/Controls.h"
#include "pomwick/model/NoteEvent.h"
#include "pomwick/model/Patch.h"
#include "pomwick/model/Timing.h"
#include "pomwick/voice/BodyVoice.h"
#include "pomwick/voice/ControllerChannel.h"
#include "pomwick/voice/ControllerVoice.h"
#include "pomwick/voice/GestureRouteState.h"
#include "pomwick/voice/GestureState.h"
#include "pomwick/voice/LayerAmplitude.h"
#include "pomwick/voice/LfoClock.h"
#include "pomwick/voice/ModulationVoice.h"
#include "pomwick/voice/NoteGlide.h"
#include "pomwick/voice/ObjectVoice.h"
#include "pomwick/voice/UtilityVoice.h"

#include <array>
#include <cstdint>
#include <utility>

namespace pomwick
{
// What the instrument publishes for the interface at the end of every render call.
struct InstrumentFrame
{
    float peak = 0.0f;
    float playhead = 0.0f;
    std::int32_t voices = 0;
    bool outgoing = false;
    std::array<float, 2> playbackPoint{0.0f, 0.5f};
    std::array<std::uint32_t, 4> notes{};
    std::uint64_t starts = 0;
    std::int32_t held = 0;
    float pitch = 0.0f, lfo1 = 0.0f, lfo2 = 0.0f, envelope = 0.0f, pitchModulation = 0.0f;
    float waveCutoff = 0.0f, utilityCutoff = 0.0f, waveLevel = 0.0f;
    float pressure = 0.0f, wheel = 0.0f, expression = 0.0f, expressionGain = 0.0f;
};

// The polyphonic instrument of the audio thread: sixteen three-layer voices (Object, Wave and
// Utility), note stacks for the mono modes, glide, sustain, pitch wheel, voice stealing and the
// rules by which sounding notes follow a newly adopted patch. It never allocates and never locks;
// the patches it plays are borrowed from the patch publication.
template<typename Body, typename Amplitude>
class BasicInstrument
{
public:
    static constexpr int voiceCount = 16;
    static constexpr int channelCount = 16;
    static constexpr int maximumSounding = 8; // held voices beyond this steal the oldest

    struct Voice
    {
        bool active = false;
        bool held = false;
        bool released = false;
        std::int32_t note = 60;
        std::int32_t channel = 0;
        std::uint64_t order = 0;
        NoteOrigin origin = NoteOrigin::midi;
        float velocity = 0.0f;
        float targetVelocity = 0.0f;
        NoteGlide glide;
        ovk::audio::LinearRamp blendRamp;
        ovk::audio::LinearRamp objectDepthRamp;
        GestureRouteState routes;
        double sketchPhase = 0.0;
        const Patch* patch = nullptr;
        const Patch* preparedPatch = nullptr;
        Body wave;
        UtilityVoice utility;
        ModulationVoice modulation;
        ControllerVoice controller;
        Amplitude amplitude;
        ObjectVoice object;

        // Output de-click after a sketch change at a cycle boundary.
        std::array<float, 2> declickHeld{};
        std::int32_t declickSteps = 0;
        std::array<float, 2> lastOutput{};
        // The modulation the Wave and Utility settings were last written with, and the last pitch
        // conversions: each is recomputed only when its input moves.
        float appliedWaveOctaves = 0.0f;
        float appliedPulseWidth = 0.0f;
        float appliedUtilityOctaves = 0.0f;
        double objectExponent = 0.0;
        double objectBend = 0.0;
        double objectShift = 0.0;
        double ratio = 1.0;
        double plainRatio = 1.0;
        double waveExponent = 0.0;
        float layersPitch = 0.0f;
        double layersFactor = 1.0;
        double frequency = 440.0;
    };

    BasicInstrument();

    void prepare(double sampleRate);
    void setPatch(const Patch* next);
    bool references(const Patch* p) const;
    void event(NoteEvent e, const Controls& controls);
    void render(float* left, float* right, int count, const Controls& controls, Timing timing);

    float modWheel(int channel) const;
    const InstrumentFrame& published() const { return frame; }

    // Read-only views for the interface and for tests.
    const Voice& voice(int slot) const { return voices[static_cast<std::size_t>(slot)]; }
    const Patch* currentPatch() const { return patch; }
    int noteMode() const { return mode; }
    float bend(int channel) const { return bends[static_cast<std::size_t>(channel)]; }
    bool sustained(int channel) const { return sustainPedal[static_cast<std::size_t>(channel)]; }
    const ControllerChannel& controller(int channel) const
    {
        return controllers[static_cast<std::size_t>(channel)];
    }
    std::uint64_t starts() const { return startCounter; }
    double sampleRate() const { return rate; }

    // The performed point of a sketch at a phase 0..1.
    static std::pair<float, float> point(const Sketch& sketch, double phase, bool noDoubleSpeed);

private:
    struct StackEntry
    {
        std::uint16_t count = 0;
        bool sustained = false;
        float velocity = 1.0f;
        std::uint64_t order = 0;
    };

    struct NoteStack
    {
        std::array<StackEntry, 128> entries{};
        std::uint64_t counter = 0;

        // The most recently pressed note still down (or sustained, when `withSustained`); -1 for none.
        int mostRecent(bool withSustained) const;
    };

    static bool live(const Patch* p) { return p != nullptr && p->waveLayer && !p->sketchBendsNotes; }

    NoteStack& stackFor(NoteOrigin origin, int channel);
    void syncNoteMode(const Controls& controls);
    Voice* monoVoice(int channel, NoteOrigin origin);
    void monoPedalOff(int channel, const Controls& controls);
    void retarget(Voice& v, int note, float velocity, const Controls& controls);
    void clearVoice(Voice& v);
    void release(Voice& v, float milliseconds, bool fast);
    void releaseAll(float milliseconds);
    void startVoice(int note, float velocity, int channel, NoteOrigin origin, Voice* oldMono,
                    const Controls& controls);
    void notePath(const NoteEvent& e, int note, int channel, const Controls& controls);
    void renderVoices(float* left, float* right, int count, const Controls& controls, const Timing& timing);

    std::array<Voice, voiceCount> voices{};
    std::array<ControllerChannel, channelCount> controllers{};
    std::array<LfoClock, 2> sharedClocks{};
    double wheelPhase = 0.0;
    GestureState pad;
    std::array<NoteStack, 3 * channelCount> stacks{};
    int mode = 0;
    std::array<bool, channelCount> sustainPedal{};
    std::array<float, channelCount> bends{};
    const Patch* patch = nullptr;
    double rate = 48000.0;
    float smoothing = 1.0f;
    std::int32_t rampLength = 240;
    std::uint64_t startCounter = 0;

    float smoothedBalance = 0.0f;
    float smoothedObjectDepth = 0.0f;
    float smoothedPitchDepth = 0.0f;
    float smoothedSketchAmount = 0.0f;
    bool primed = false;

    InstrumentFrame frame;

    // What every voice reads of a run of samples (the smoothers, the shared clocks, the pad, the
    // vibrato phase), worked out once before the voices render the run one after another, and the
    // run's sums.
    static constexpr int runLength = 128;
    struct Run
    {
        std::array<float, runLength> balance{}, objectDepth{}, pitchDepth{}, amount{};
        std::array<std::array<float, 2>, runLength> lfo{};
        std::array<GestureState::Reading, runLength> pad{};
        std::array<double, runLength> vibrato{}, sumLeft{}, sumRight{};
        // One voice's modulation through the run, while that voice renders it.
        std::array<ModulationValues, runLength> modulation{};
        // One voice's Utility through the run, rendered ahead of its other layers.
        std::array<float, runLength> utilities{};
    };
    Run run;
};

using Instrument = BasicInstrument<BodyVoice, LayerAmplitude>;
extern template class BasicInstrument<BodyVoice, LayerAmplitude>;
} // namespace pomwick

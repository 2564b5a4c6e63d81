#pragma once

#include "pomwick/core/Controls.h"
#include "pomwick/core/NoteEvent.h"
#include "pomwick/core/Patch.h"
#include "pomwick/core/Timing.h"

#include <array>
#include <cstdint>

namespace pomwick
{
class BodyVoice;
class LayerAmplitude;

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

// The sixteen-voice instrument (silent until the voices are built).
template <typename Body, typename Amplitude>
class BasicInstrument
{
public:
    void prepare(double) {}
    void setPatch(const Patch* next) { current = next; }
    bool references(const Patch* p) const { return p != nullptr && p == current; }
    void event(NoteEvent, const Controls&) {}
    void render(float*, float*, int, const Controls&, Timing) {}
    float modWheel(int) const { return 0.0f; }
    const InstrumentFrame& published() const { return frame; }

private:
    const Patch* current = nullptr;
    InstrumentFrame frame;
};

using Instrument = BasicInstrument<BodyVoice, LayerAmplitude>;
} // namespace pomwick

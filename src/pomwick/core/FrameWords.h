#pragma once

#include "pomwick/voice/BasicInstrument.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace pomwick
{
// The instrument's block observables as words the audio thread rewrites after every block and the
// interface reads, each word whole (relaxed: no word orders another).
class FrameWords
{
public:
    // Audio thread: no lock, no allocation.
    void store(const InstrumentFrame& values) noexcept;
    InstrumentFrame load() const noexcept;

private:
    std::atomic<float> peak{0.0f}, playhead{0.0f};
    std::atomic<std::int32_t> voices{0};
    std::atomic<bool> outgoing{false};
    std::atomic<float> pointX{0.0f}, pointY{0.5f};
    std::array<std::atomic<std::uint32_t>, 4> notes{};
    std::atomic<std::uint64_t> starts{0};
    std::atomic<std::int32_t> held{0};
    std::atomic<float> pitch{0.0f}, lfo1{0.0f}, lfo2{0.0f}, envelope{0.0f}, pitchModulation{0.0f};
    std::atomic<float> waveCutoff{0.0f}, utilityCutoff{0.0f}, waveLevel{0.0f};
    std::atomic<float> pressure{0.0f}, wheel{0.0f}, expression{0.0f}, expressionGain{0.0f};
};
} // namespace pomwick

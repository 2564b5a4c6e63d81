#pragma once

#include <algorithm>
#include <cstdint>

namespace pomwick
{
// The per-note seed (FNV-1a over note and channel): the same note on the same channel always
// gives the same noise and the same per-voice random modulation.
inline std::uint32_t noteSeed(int note, int channel)
{
    const std::uint32_t h = (static_cast<std::uint32_t>(std::clamp(note, 0, 127)) ^ 0x811C9DC5u) * 16777619u;
    return (h ^ (static_cast<std::uint32_t>(std::clamp(channel, 0, 15)) + 1u)) * 16777619u;
}
} // namespace pomwick

#include "pomwick/voice/WhiteNoise.h"

#include <algorithm>
#include <array>

namespace pomwick
{
namespace
{
// 48,271^k mod 2^31 - 1 for k = 1..noiseStride: the states of a stride of samples from the state
// before them.
constexpr int noiseStride = 64;
constexpr auto noisePowers = []
{
    std::array<std::uint32_t, noiseStride> p{};
    std::int64_t x = 1;
    for (auto& power : p)
    {
        x = WhiteNoise::times(static_cast<std::uint64_t>(x), 48271u);
        power = static_cast<std::uint32_t>(x);
    }
    return p;
}();

// Every sample of a stride from the state before it, independently, so the compiler takes them
// several to a vector; returns the last state.
[[gnu::always_inline]] inline std::int64_t fillNoise(std::int64_t state, float* out, int n)
{
    while (n > 0)
    {
        const int m = std::min(n, noiseStride);
        const auto from = static_cast<std::uint32_t>(state);
        for (int k = 0; k < m; ++k)
            out[k] = WhiteNoise::sample(WhiteNoise::times(from, noisePowers[static_cast<std::size_t>(k)]));
        state = WhiteNoise::times(from, noisePowers[static_cast<std::size_t>(m - 1)]);
        out += m;
        n -= m;
    }
    return state;
}

#if defined(__x86_64__)
[[gnu::target("avx512f")]] std::int64_t fillNoiseWidest(std::int64_t state, float* out, int n)
{
    return fillNoise(state, out, n);
}
[[gnu::target("avx2")]] std::int64_t fillNoiseWide(std::int64_t state, float* out, int n)
{
    return fillNoise(state, out, n);
}
// Decided once, while the program loads, so the audio thread never asks.
const int noiseWidth = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") ? 2 : (__builtin_cpu_supports("avx2") ? 1 : 0);
}();
#endif
} // namespace

void WhiteNoise::fill(float* out, int n)
{
#if defined(__x86_64__)
    if (noiseWidth == 2)
    {
        state = fillNoiseWidest(state, out, n);
        return;
    }
    if (noiseWidth == 1)
    {
        state = fillNoiseWide(state, out, n);
        return;
    }
#endif
    state = fillNoise(state, out, n);
}
} // namespace pomwick

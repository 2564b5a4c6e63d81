#include "pomwick/sources/Source.h"

#include "ovk/rt/FreshPages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>

namespace pomwick
{
namespace
{
constexpr int halfBandTaps = 63;
constexpr int halfBandCentre = 31;
constexpr std::size_t smallestFilteredChannel = 128;

struct HalfBandKernel
{
    std::array<double, halfBandTaps> taps{};
    double sum = 0.0;

    HalfBandKernel()
    {
        constexpr double pi = std::numbers::pi;
        for (int i = 0; i < halfBandTaps; ++i)
        {
            const int c = i - halfBandCentre;
            // A half-band filter: every tap an even distance from the centre is zero, exactly (the
            // sine there only comes out near zero), and the filter skips them.
            const double ideal = c == 0 ? 0.5 : c % 2 == 0 ? 0.0 : std::sin(c * pi / 2.0) / (c * pi);
            const double window = 0.42 - 0.5 * std::cos(2.0 * pi * i / (halfBandTaps - 1)) +
                                  0.08 * std::cos(4.0 * pi * i / (halfBandTaps - 1));
            taps[static_cast<std::size_t>(i)] = window * ideal;
            sum += taps[static_cast<std::size_t>(i)];
        }
    }
};

const HalfBandKernel& halfBand()
{
    static const HalfBandKernel kernel;
    return kernel;
}

// One output of `halve` with only the taps that fall inside the input: the edges of a channel.
float halvedAtEdge(const std::vector<float>& input, std::ptrdiff_t k, const HalfBandKernel& kernel)
{
    const auto inputSize = static_cast<std::ptrdiff_t>(input.size());
    const std::ptrdiff_t base = 2 * k - halfBandCentre;
    // Terms outside the channel count as zero.
    const std::ptrdiff_t from = base < 0 ? -base : 0;
    const std::ptrdiff_t to = std::min<std::ptrdiff_t>(halfBandTaps, inputSize - base);
    double sum = 0.0;
    for (std::ptrdiff_t i = from; i < to; ++i)
        sum += static_cast<double>(input[static_cast<std::size_t>(base + i)]) *
               kernel.taps[static_cast<std::size_t>(i)];
    return static_cast<float>(sum / kernel.sum);
}

// Doubles added and multiplied lane by lane: the same IEEE operations as one at a time (no fused
// multiply-add), two lanes wide everywhere, four where the processor has AVX2.
using HalvingPairs = double __attribute__((vector_size(16)));
using HalvingQuads = double __attribute__((vector_size(32)));

// Interior outputs [k, k + count) of `halve`, `count` a multiple of 16 and at most
// `halvingChunk`: a tap at an even offset reads the channel's values at odd places around the
// output, one at an odd offset those at even places, so the chunk is split into its odd and even
// values (as doubles) once, and every tap then reads neighbouring outputs' values side by side.
constexpr std::ptrdiff_t halvingChunk = 1024;
// Outputs summed together: each keeps its own sum, in registers.
constexpr std::ptrdiff_t halvingOutputs = 16;

template<typename Lanes>
[[gnu::always_inline]] inline void halveInteriorIn(const float* input, std::ptrdiff_t k, std::ptrdiff_t count,
                                                   float* output, const HalfBandKernel& kernel)
{
    constexpr std::size_t width = sizeof(Lanes) / sizeof(double);
    constexpr std::size_t vectors = halvingOutputs / width;
    // Output k + j reads odd[j .. j + 31] (even taps) and even[j + 15] (the centre tap), where
    // odd[q] = input[2 (k + q) - 31] and even[q] = input[2 (k + q) - 30]: no value beyond the last tap.
    constexpr std::ptrdiff_t reach = halfBandTaps / 2;
    alignas(32) std::array<double, halvingChunk + reach> odd;
    alignas(32) std::array<double, halvingChunk + reach> even;
    const float* from = input + 2 * k - halfBandCentre;
    for (std::ptrdiff_t q = 0; q < count + reach - 1; ++q)
    {
        odd[static_cast<std::size_t>(q)] = static_cast<double>(from[2 * q]);
        even[static_cast<std::size_t>(q)] = static_cast<double>(from[2 * q + 1]);
    }
    odd[static_cast<std::size_t>(count + reach - 1)] = static_cast<double>(from[2 * (count + reach - 1)]);
    // The mip levels' filter: most of the CPU of decoding a sound, and so of building a processor
    // (its drawer sounds and cues). Only the taps that are not zero are summed, in the filter's order:
    // those an odd distance from the centre, which read the odd values, and the centre itself.
    for (std::ptrdiff_t b = 0; b < count; b += halvingOutputs)
    {
        std::array<Lanes, vectors> sums{};
        const auto addTap = [&](std::size_t i) __attribute__((always_inline))
        {
            const double* values =
                ((i & 1u) != 0 ? even.data() : odd.data()) + b + static_cast<std::ptrdiff_t>(i / 2);
            const Lanes tap = Lanes{} + kernel.taps[i];
            for (std::size_t m = 0; m < vectors; ++m)
            {
                Lanes lanes;
                std::memcpy(&lanes, values + width * m, sizeof lanes);
                sums[m] += lanes * tap;
            }
        };
        constexpr auto centre = static_cast<std::size_t>(halfBandCentre);
        for (std::size_t i = 0; i < centre; i += 2)
            addTap(i);
        addTap(centre);
        for (std::size_t i = centre + 1; i < halfBandTaps; i += 2)
            addTap(i);
        for (std::size_t m = 0; m < vectors; ++m)
            for (std::size_t l = 0; l < width; ++l)
                output[k + b + static_cast<std::ptrdiff_t>(width * m + l)] =
                    static_cast<float>(sums[m][l] / kernel.sum);
    }
}

void halveInteriorPairs(const float* input, std::ptrdiff_t k, std::ptrdiff_t count, float* output,
                        const HalfBandKernel& kernel)
{
    halveInteriorIn<HalvingPairs>(input, k, count, output, kernel);
}

__attribute__((target("avx2"))) void halveInteriorQuads(const float* input, std::ptrdiff_t k,
                                                        std::ptrdiff_t count, float* output,
                                                        const HalfBandKernel& kernel)
{
    halveInteriorIn<HalvingQuads>(input, k, count, output, kernel);
}

using HalveInterior = void (*)(const float*, std::ptrdiff_t, std::ptrdiff_t, float*, const HalfBandKernel&);

HalveInterior halveInterior()
{
    static const HalveInterior chosen = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? &halveInteriorQuads : &halveInteriorPairs;
    }();
    return chosen;
}

void halve(const std::vector<float>& input, std::vector<float>& output, HalveInterior interior)
{
    const HalfBandKernel& kernel = halfBand();
    const auto inputSize = static_cast<std::ptrdiff_t>(input.size());
    ovk::rt::assignZeros(output, input.size() / 2);
    const auto outputSize = static_cast<std::ptrdiff_t>(output.size());
    // Outputs whose taps all fall inside the input: from `first` up to, not including, `last`.
    const std::ptrdiff_t first = (halfBandCentre + 1) / 2;
    const std::ptrdiff_t last = std::max(first, (inputSize - halfBandTaps + halfBandCentre) / 2 + 1);
    std::ptrdiff_t k = 0;
    for (; k < std::min(first, outputSize); ++k)
        output[static_cast<std::size_t>(k)] = halvedAtEdge(input, k, kernel);
    // Each output still sums its taps in the same order, so the values are bit for bit those of one
    // output at a time; the sums no longer wait on each other and go two at a time.
    constexpr std::ptrdiff_t together = halvingOutputs;
    while (k >= first && k + together <= last)
    {
        const std::ptrdiff_t count = std::min(halvingChunk, (last - k) / together * together);
        interior(input.data(), k, count, output.data(), kernel);
        k += count;
    }
    for (; k < outputSize; ++k)
        output[static_cast<std::size_t>(k)] = halvedAtEdge(input, k, kernel);
}
} // namespace

std::size_t Source::mipLevels() const
{
    std::size_t count = 0;
    while (count < mipLevelCount && !leftMips[count].empty())
        ++count;
    return count;
}

void buildMipLevels(const std::vector<float>& channel, Source::MipLevels& levels)
{
    buildMipLevels(channel, levels, MipFilterWidth::widest);
}

void buildMipLevels(const std::vector<float>& channel, Source::MipLevels& levels, MipFilterWidth width)
{
    const HalveInterior interior = width == MipFilterWidth::widest ? halveInterior() : &halveInteriorPairs;
    const std::vector<float>* previous = &channel;
    for (std::size_t level = 0; level < Source::mipLevelCount; ++level)
    {
        if (previous->size() < smallestFilteredChannel)
        {
            for (std::size_t rest = level; rest < Source::mipLevelCount; ++rest)
                std::vector<float>().swap(levels[rest]);
            return;
        }
        halve(*previous, levels[level], interior);
        previous = &levels[level];
    }
}

void prepareSource(Source& source)
{
    buildMipLevels(source.left, source.leftMips);
    if (!source.right.empty())
        buildMipLevels(source.right, source.rightMips);
}
bool sameAudio(const Source& a, const Source& b)
{
    return a.sampleRate == b.sampleRate && a.left.size() == b.left.size() &&
           a.right.size() == b.right.size() && std::equal(a.left.begin(), a.left.end(), b.left.begin()) &&
           std::equal(a.right.begin(), a.right.end(), b.right.begin());
}
} // namespace pomwick

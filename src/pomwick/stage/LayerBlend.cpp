#include "pomwick/stage/LayerBlend.h"

#include <juce_graphics/juce_graphics.h>

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define POMWICK_LAYER_BLEND_SSSE3 1
#endif

namespace pomwick::stage
{
namespace
{
void blendPixels(std::uint8_t* out, const std::uint8_t* in, int count)
{
    for (int x = 0; x < count; ++x, out += 3, in += 4)
        reinterpret_cast<juce::PixelRGB*>(out)->blend(*reinterpret_cast<const juce::PixelARGB*>(in));
}

#if POMWICK_LAYER_BLEND_SSSE3
[[gnu::target("ssse3")]] void rowSsse3(std::uint8_t* out, const std::uint8_t* in, int width)
{
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(256);
    // Four BGRA pixels to twelve BGR bytes, and back (the missing alpha bytes read as zero).
    const __m128i toRgb = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m128i fromRgb = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alphas = _mm_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    int x = 0;
    for (; x + 4 <= width; x += 4, out += 12, in += 16)
    {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i alpha = _mm_and_si128(source, alphaBits);
        const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaBits));
        __m128i result;
        if (opaque == 0xffff)
            result = _mm_shuffle_epi8(source, toRgb);
        else
        {
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff)
                continue; // premultiplied: transparent pixels add nothing
            std::uint32_t last;
            std::memcpy(&last, out + 8, sizeof last);
            const __m128i row =
                _mm_shuffle_epi8(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out)),
                                                    _mm_cvtsi32_si128(static_cast<int>(last))),
                                 fromRgb);
            const __m128i inverse = _mm_shuffle_epi8(source, alphas);
            const __m128i low = _mm_add_epi16(
                _mm_unpacklo_epi8(source, zero),
                _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(row, zero),
                                               _mm_sub_epi16(one, _mm_unpacklo_epi8(inverse, zero))),
                               8));
            const __m128i high = _mm_add_epi16(
                _mm_unpackhi_epi8(source, zero),
                _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(row, zero),
                                               _mm_sub_epi16(one, _mm_unpackhi_epi8(inverse, zero))),
                               8));
            // Saturating to 255 is JUCE's clamp.
            result = _mm_shuffle_epi8(_mm_packus_epi16(low, high), toRgb);
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), result);
        const auto tail = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(result, 8)));
        std::memcpy(out + 8, &tail, sizeof tail);
    }
    blendPixels(out, in, width - x);
}

bool hasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif
} // namespace

void LayerBlend::row(std::uint8_t* rgb, const std::uint8_t* argb, int width)
{
#if POMWICK_LAYER_BLEND_SSSE3
    if (hasSsse3())
    {
        rowSsse3(rgb, argb, width);
        return;
    }
#endif
    rowScalar(rgb, argb, width);
}

void LayerBlend::rowScalar(std::uint8_t* out, const std::uint8_t* in, int width)
{
    constexpr std::uint64_t alphas = 0xff000000ff000000ull;
    int x = 0;
    // Four pixels at a time while they are all opaque or all transparent.
    for (; x + 4 <= width; x += 4, out += 12, in += 16)
    {
        std::uint64_t first, second;
        std::memcpy(&first, in, sizeof first);
        std::memcpy(&second, in + 8, sizeof second);
        if ((first & second & alphas) == alphas)
        {
            // Each four-byte store's last byte is overwritten by the next; the last stores three.
            const std::uint32_t p[] = {
                static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(first >> 32),
                static_cast<std::uint32_t>(second), static_cast<std::uint32_t>(second >> 32)};
            std::memcpy(out, &p[0], 4);
            std::memcpy(out + 3, &p[1], 4);
            std::memcpy(out + 6, &p[2], 4);
            std::memcpy(out + 9, &p[3], 3);
            continue;
        }
        if (((first | second) & alphas) == 0)
            continue; // premultiplied: transparent pixels add nothing
        blendPixels(out, in, 4);
    }
    blendPixels(out, in, width - x);
}
} // namespace pomwick::stage

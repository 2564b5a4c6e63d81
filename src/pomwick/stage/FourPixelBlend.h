#pragma once

// Four premultiplied ARGB pixels blended over four RGB or ARGB pixels at once with SSSE3, each
// channel as JUCE's PixelRGB::blend and PixelARGB::blend do it: the picture's channel plus the
// row's channel times (256 - alpha) / 256, clamped. Shared by the layer blend and the fast fill; callers
// check `hasSsse3()` first and fall back to JUCE's own pixels otherwise.

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define POMWICK_STAGE_SSSE3 1
#endif

namespace pomwick::stage::fourPixels
{
#if POMWICK_STAGE_SSSE3
inline bool hasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

// Four BGRA pixels to twelve BGR bytes, and back (the missing alpha bytes read as zero).
[[gnu::target("ssse3")]] inline __m128i toRgb(__m128i argb)
{
    return _mm_shuffle_epi8(argb, _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
}

[[gnu::target("ssse3")]] inline void storeRgb(std::uint8_t* out, __m128i argb)
{
    const __m128i rgb = toRgb(argb);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), rgb);
    const auto tail = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(rgb, 8)));
    std::memcpy(out + 8, &tail, sizeof tail);
}

// Four premultiplied BGRA pixels over four BGRA pixels (alpha bytes included).
[[gnu::target("ssse3")]] inline __m128i over(__m128i source, __m128i row)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(256);
    const __m128i alphas = _mm_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    const __m128i inverse = _mm_shuffle_epi8(source, alphas);
    const __m128i low =
        _mm_add_epi16(_mm_unpacklo_epi8(source, zero),
                      _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(row, zero),
                                                     _mm_sub_epi16(one, _mm_unpacklo_epi8(inverse, zero))),
                                     8));
    const __m128i high =
        _mm_add_epi16(_mm_unpackhi_epi8(source, zero),
                      _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(row, zero),
                                                     _mm_sub_epi16(one, _mm_unpackhi_epi8(inverse, zero))),
                                     8));
    // Saturating to 255 is JUCE's clamp.
    return _mm_packus_epi16(low, high);
}

// Whether all four pixels are opaque (1), all transparent (0), or neither (-1).
[[gnu::target("ssse3")]] inline int coverage(__m128i source)
{
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i alpha = _mm_and_si128(source, alphaBits);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaBits)) == 0xffff)
        return 1;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xffff)
        return 0;
    return -1;
}

// Blends `source` (four premultiplied BGRA pixels) over the twelve BGR bytes at `out`.
[[gnu::target("ssse3")]] inline void blendOverRgb(std::uint8_t* out, __m128i source)
{
    const int covered = coverage(source);
    if (covered == 1)
    {
        storeRgb(out, source);
        return;
    }
    if (covered == 0)
        return; // premultiplied: transparent pixels add nothing
    const __m128i fromRgb = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    std::uint32_t last;
    std::memcpy(&last, out + 8, sizeof last);
    const __m128i row =
        _mm_shuffle_epi8(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out)),
                                            _mm_cvtsi32_si128(static_cast<int>(last))),
                         fromRgb);
    storeRgb(out, over(source, row));
}

// Blends `source` over the four BGRA pixels at `out`, as JUCE's PixelARGB::blend does.
[[gnu::target("ssse3")]] inline void blendOverArgb(std::uint8_t* out, __m128i source)
{
    const int covered = coverage(source);
    if (covered == 0)
        return;
    const __m128i result =
        covered == 1 ? source : over(source, _mm_loadu_si128(reinterpret_cast<const __m128i*>(out)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), result);
}
#endif
} // namespace pomwick::stage::fourPixels

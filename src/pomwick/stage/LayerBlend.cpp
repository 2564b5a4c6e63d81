/*
 * Composites rows of premultiplied pixels onto RGB or ARGB rows, four pixels at a time where it
 * can and through JUCE's own blend for the rest. The RGB entry point chooses at run time between a
 * vector loop and a scalar loop that shortcuts groups of uniform alpha. The ARGB one lets the
 * vector loop report how far it got and finishes the row itself. No state is kept between rows.
 */
#include "pomwick/stage/LayerBlend.h"

#include "pomwick/stage/FourPixelBlend.h"

#include <juce_graphics/juce_graphics.h>

#include <cstring>

namespace pomwick::stage
{
namespace
{
void blendPixels(std::uint8_t* out, const std::uint8_t* in, int count)
{
    for (int x = 0; x < count; ++x, out += 3, in += 4)
        reinterpret_cast<juce::PixelRGB*>(out)->blend(*reinterpret_cast<const juce::PixelARGB*>(in));
}

void blendArgbPixels(std::uint8_t* out, const std::uint8_t* in, int count)
{
    for (int x = 0; x < count; ++x, out += 4, in += 4)
        reinterpret_cast<juce::PixelARGB*>(out)->blend(*reinterpret_cast<const juce::PixelARGB*>(in));
}

#if POMWICK_STAGE_SSSE3
[[gnu::target("ssse3")]] int rowOverArgbSsse3(std::uint8_t* out, const std::uint8_t* in, int width)
{
    int x = 0;
    for (; x + 4 <= width; x += 4, out += 16, in += 16)
        fourPixels::blendOverArgb(out, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
    // A multiple of four: a width of 10 returns 8, and the caller blends the last two pixels.
    return x;
}

[[gnu::target("ssse3")]] void rowSsse3(std::uint8_t* out, const std::uint8_t* in, int width)
{
    int x = 0;
    for (; x + 4 <= width; x += 4, out += 12, in += 16)
        fourPixels::blendOverRgb(out, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
    // Both pointers have moved past the finished groups, so this takes the remaining zero to three
    // pixels.
    blendPixels(out, in, width - x);
}
#endif
} // namespace

void LayerBlend::row(std::uint8_t* rgb, const std::uint8_t* argb, int width)
{
#if POMWICK_STAGE_SSSE3
    if (fourPixels::hasSsse3())
    {
        rowSsse3(rgb, argb, width);
        return;
    }
#endif
    rowScalar(rgb, argb, width);
}

void LayerBlend::rowScalar(std::uint8_t* out, const std::uint8_t* in, int width)
{
    // Covers the alpha bytes of two little-endian ARGB pixels, so one 64-bit test reads both.
    constexpr std::uint64_t alphas = 0xff000000ff000000ull;
    int x = 0;
    // Four pixels at a time while they are all opaque or all transparent.
    for (; x + 4 <= width; x += 4, out += 12, in += 16)
    {
        std::uint64_t first, second;
        std::memcpy(&first, in, sizeof first);
        std::memcpy(&second, in + 8, sizeof second);
        // The AND keeps every alpha bit only when all four alphas are 255, and such pixels replace
        // the row outright.
        if ((first & second & alphas) == alphas)
        {
            // Each four-byte store's last byte is overwritten by the next; the last stores three.
            const std::uint32_t p[] = {
                static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(first >> 32),
                static_cast<std::uint32_t>(second), static_cast<std::uint32_t>(second >> 32)};
            std::memcpy(out, &p[0], 4);
            std::memcpy(out + 3, &p[1], 4);
            std::memcpy(out + 6, &p[2], 4);
            // A fourth byte here would touch the next pixel, or run past the end of the row.
            std::memcpy(out + 9, &p[3], 3);
            continue;
        }
        if (((first | second) & alphas) == 0)
            continue; // premultiplied: transparent pixels add nothing
        blendPixels(out, in, 4);
    }
    blendPixels(out, in, width - x);
}

void LayerBlend::rowOverArgb(std::uint8_t* target, const std::uint8_t* argb, int width, bool vectorised)
{
    int done = 0;
#if POMWICK_STAGE_SSSE3
    if (vectorised && fourPixels::hasSsse3())
        done = rowOverArgbSsse3(target, argb, width);
#else
    juce::ignoreUnused(vectorised);
#endif
    // Without the vector path done is 0 and this blends the whole row.
    blendArgbPixels(target + 4 * done, argb + 4 * done, width - done);
}
} // namespace pomwick::stage

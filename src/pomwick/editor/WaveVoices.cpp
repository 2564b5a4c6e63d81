/*
 * Maps a menu id to the voice that draws it, either a plain shape with no harmonics or a harmonic
 * sum with its measured peak. Recipes are function-local statics, so the 256-step peak search runs
 * once for each, on first use, and callers receive copies.
 */
#include "pomwick/editor/WaveVoices.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace pomwick::ui
{
namespace
{
using strings::Voice;
using strings::Wave;

Voice shape(Wave wave)
{
    Voice v;
    v.wave = wave;
    return v;
}

// A harmonic recipe, normalised by the largest magnitude of its sum over one cycle.
Voice recipe(std::initializer_list<float> amplitudes)
{
    Voice v;
    v.wave = Wave::saw;
    for (const float a : amplitudes)
        if (v.count < v.harmonics.size())
            v.harmonics[v.count++] = a;
    // Measures the sum on 256 points of one cycle. A crest between two points can be slightly
    // higher, which valueAt() clamps after dividing by this peak.
    float peak = 0.0f;
    for (int i = 0; i < 256; ++i)
    {
        const float phase = static_cast<float>(i) / 256.0f;
        float sum = 0.0f;
        for (std::size_t k = 1; k <= v.count; ++k)
            sum += v.harmonics[k - 1] *
                   std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(k) * phase);
        peak = std::max(peak, std::abs(sum));
    }
    v.peak = peak;
    return v;
}

const Voice& pocketKeys()
{
    static const Voice v =
        recipe({1.0f, 0.38f, 0.25f, 0.14f, 0.1f, 0.065f, 0.045f, 0.03f, 0.02f, 0.014f, 0.009f, 0.006f});
    return v;
}
} // namespace

strings::Voice voiceFor(int menuId, BodyKind kind)
{
    switch (menuId)
    {
    case 1:
    {
        // Only this id depends on the body kind: a harmonic body borrows the voice of id 2.
        static const Voice hybrid = recipe({1.0f, 0.325f, 0.14625f});
        return kind == BodyKind::harmonic ? pocketKeys() : hybrid;
    }
    case 2:
        return pocketKeys();
    case 3:
        return shape(Wave::sine);
    case 5:
    case 10:
    case 12:
        return shape(Wave::square);
    case 6:
    {
        // The overtones are those of pocketKeys() times 0.58, for example 0.38 * 0.58 = 0.2204,
        // under the same fundamental.
        static const Voice felt = recipe({1.0f, 0.2204f, 0.145f, 0.0812f, 0.058f, 0.0377f, 0.0261f, 0.0174f,
                                          0.0116f, 0.00812f, 0.00522f, 0.00348f});
        return felt;
    }
    case 7:
    {
        static const Voice tines = recipe({1.0f, 0.08f, 0.48f, 0.03f, 0.2f, 0.02f, 0.08f, 0.01f});
        return tines;
    }
    case 8:
    {
        // Odd harmonics k have amplitude 1 / k^2 and even ones 0.09 / k, so the second is 0.045
        // and the third 1/9.
        static const Voice reed = recipe({1.0f, 0.045f, 1.0f / 9.0f, 0.0225f, 0.04f, 0.015f, 1.0f / 49.0f,
                                          0.01125f, 1.0f / 81.0f, 0.009f, 1.0f / 121.0f, 0.0075f});
        return reed;
    }
    case 13:
        return shape(Wave::triangle);
    case 14:
        return shape(Wave::pulse);
    case 15:
        return shape(Wave::whiteNoise);
    case 16:
        return shape(Wave::pinkNoise);
    case 17:
        return shape(Wave::brownNoise);
    // Within 1..17 this takes ids 4, 9 and 11, and it also catches any id outside that range.
    default:
        return shape(Wave::saw);
    }
}
} // namespace pomwick::ui

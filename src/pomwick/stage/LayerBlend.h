#pragma once

#include <cstdint>

namespace pomwick::stage
{
// Blends a row of premultiplied ARGB pixels over a row of RGB pixels, each channel exactly as
// JUCE's PixelRGB::blend does it: the picture's channel plus the row's channel times (256 - alpha)
// / 256, clamped. Fully transparent source pixels leave the row as it is. Four pixels at a time
// with SSSE3 where the processor has it.
class LayerBlend
{
public:
    static void row(std::uint8_t* rgb, const std::uint8_t* argb, int width);
    // The same without the vector path, for comparison.
    static void rowScalar(std::uint8_t* rgb, const std::uint8_t* argb, int width);

    // The same over a row of premultiplied ARGB pixels, as JUCE's PixelARGB::blend does it.
    static void rowOverArgb(std::uint8_t* target, const std::uint8_t* argb, int width,
                            bool vectorised = true);
};
} // namespace pomwick::stage

/*
 * Decodes a PNG through libpng's simplified API straight into a JUCE image, then premultiplies it
 * in place; a bad header, size or pixel read gives an invalid picture.
 */
#include "pomwick/stage/PngPicture.h"

#include <png.h>

namespace pomwick::stage
{
juce::Image decodePngStrictly(const void* bytes, std::size_t size, int sideLimit)
{
    // libpng's own reader reports broken data as a failed call.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, size))
        return {};
    // Set after the header read, which fills in the file's own format. BGRA is how juce::PixelARGB
    // lies in memory on little-endian desktop machines, so rows need no conversion.
    png.format = PNG_FORMAT_BGRA;
    if (png.width < 1 || png.height < 1 || png.width > static_cast<unsigned>(sideLimit) ||
        png.height > static_cast<unsigned>(sideLimit))
    {
        // A successful header read leaves libpng holding memory that finishing the read would
        // release, so leaving early must release it.
        png_image_free(&png);
        return {};
    }
    juce::Image image(juce::Image::ARGB, static_cast<int>(png.width), static_cast<int>(png.height), false);
    {
        juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
        if (data.pixelStride != 4 ||
            !png_image_finish_read(&png, nullptr, data.data, static_cast<png_int_32>(data.lineStride),
                                   nullptr))
        {
            png_image_free(&png);
            return {};
        }
        // JUCE keeps its pixels premultiplied.
        for (int y = 0; y < data.height; ++y)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*>(data.getLinePointer(y));
            for (int x = 0; x < data.width; ++x)
                pixel[x].premultiply();
        }
    }
    return image;
}
} // namespace pomwick::stage

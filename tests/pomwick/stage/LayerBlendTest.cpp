#include "pomwick/stage/LayerBlend.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace pomwick::stage
{
namespace
{
// A premultiplied pixel: alpha, then each channel at most alpha.
std::uint32_t premultiplied(std::mt19937& random, int alpha)
{
    std::uniform_int_distribution<int> channel(0, alpha);
    return static_cast<std::uint32_t>(alpha) << 24 | static_cast<std::uint32_t>(channel(random)) << 16 |
           static_cast<std::uint32_t>(channel(random)) << 8 | static_cast<std::uint32_t>(channel(random));
}

TEST(LayerBlend, GivesJucesBlendForEveryMixOfPixels)
{
    // Runs of opaque, transparent and partly transparent pixels, in groups that do and do not
    // line up with the four pixels blended at a time, and rows that end between groups.
    struct Case
    {
        const char* name;
        int width;
        // The alpha of pixel x.
        int (*alpha)(int x, std::mt19937& random);
    };
    const Case cases[] = {
        {"opaque", 37, [](int, std::mt19937&) { return 255; }},
        {"transparent", 37, [](int, std::mt19937&) { return 0; }},
        {"partly", 41, [](int, std::mt19937& r) { return std::uniform_int_distribution<int>(1, 254)(r); }},
        {"any", 203, [](int, std::mt19937& r) { return std::uniform_int_distribution<int>(0, 255)(r); }},
        {"extremes", 99, [](int, std::mt19937& r) { return r() % 2 == 0 ? 0 : 255; }},
        {"one opaque in four", 64, [](int x, std::mt19937&) { return x % 4 == 2 ? 255 : 0; }},
        {"edges of alpha", 30,
         [](int x, std::mt19937&) { return x % 3 == 0 ? 1 : (x % 3 == 1 ? 254 : 128); }},
        {"short", 3, [](int, std::mt19937& r) { return std::uniform_int_distribution<int>(0, 255)(r); }},
    };
    std::mt19937 random(41);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> source(static_cast<std::size_t>(c.width));
        for (int x = 0; x < c.width; ++x)
            source[static_cast<std::size_t>(x)] = premultiplied(random, c.alpha(x, random));
        // One spare byte past the row, which must stay as it was.
        std::vector<std::uint8_t> row(static_cast<std::size_t>(3 * c.width + 1));
        for (auto& byte : row)
            byte = static_cast<std::uint8_t>(random());
        auto expected = row;
        for (int x = 0; x < c.width; ++x)
        {
            juce::PixelARGB in;
            in.set(*reinterpret_cast<const juce::PixelARGB*>(&source[static_cast<std::size_t>(x)]));
            if (in.getAlpha() > 0)
                reinterpret_cast<juce::PixelRGB*>(expected.data() + 3 * x)->blend(in);
        }
        auto fast = row, scalar = row;
        const auto* pixels = reinterpret_cast<const std::uint8_t*>(source.data());
        LayerBlend::row(fast.data(), pixels, c.width);
        LayerBlend::rowScalar(scalar.data(), pixels, c.width);
        EXPECT_EQ(fast, expected);
        EXPECT_EQ(scalar, expected);

        // Over premultiplied ARGB pixels (a translucent row, alpha included in the blend), with
        // one spare pixel past the row.
        std::vector<std::uint32_t> under(static_cast<std::size_t>(c.width + 1));
        for (auto& pixel : under)
            pixel = premultiplied(random, std::uniform_int_distribution<int>(0, 255)(random));
        auto expectedArgb = under;
        for (int x = 0; x < c.width; ++x)
            reinterpret_cast<juce::PixelARGB*>(&expectedArgb[static_cast<std::size_t>(x)])
                ->blend(*reinterpret_cast<const juce::PixelARGB*>(&source[static_cast<std::size_t>(x)]));
        for (const bool vectorised : {true, false})
        {
            auto blended = under;
            LayerBlend::rowOverArgb(reinterpret_cast<std::uint8_t*>(blended.data()), pixels, c.width,
                                    vectorised);
            EXPECT_EQ(blended, expectedArgb);
        }
    }
}
} // namespace
} // namespace pomwick::stage

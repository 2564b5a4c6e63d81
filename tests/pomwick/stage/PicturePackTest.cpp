#include "pomwick/stage/PicturePack.h"
#include "pomwick/stage/OpeningPictures.h"
#include "pomwick/stage/SkinLoader.h"

#include "PomwickSkinThanksgiving.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using pomwick::stage::PicturePack;

// Same format, size and pixel bytes, row by row.
::testing::AssertionResult samePixels(const juce::Image& a, const juce::Image& b)
{
    if (!a.isValid() || !b.isValid())
        return ::testing::AssertionFailure() << "a picture is invalid";
    if (a.getFormat() != b.getFormat() || a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return ::testing::AssertionFailure() << "format or size differs";
    const juce::Image::BitmapData x(a, juce::Image::BitmapData::readOnly),
        y(b, juce::Image::BitmapData::readOnly);
    const auto row = static_cast<std::size_t>(x.width * x.pixelStride);
    for (int line = 0; line < x.height; ++line)
        if (std::memcmp(x.getLinePointer(line), y.getLinePointer(line), row) != 0)
            return ::testing::AssertionFailure() << "row " << line << " differs";
    return ::testing::AssertionSuccess();
}

// Every picture of the opening artwork comes out of the compiled pack exactly as its PNG decodes, in
// the decoder the program would otherwise use for it: JUCE's for the scene's pictures, libpng's for
// the built-in skin's.
TEST(PicturePack, TheOpeningArtworkUnpacksAsItsPngsDecode)
{
    const auto pictures = pomwick::stage::openingPictures();
    EXPECT_EQ(pictures.size(), 20u);
    for (const auto& [name, png] : pictures)
        EXPECT_TRUE(samePixels(PicturePack::find(pomwick::compiledPictures(), name), png)) << name;
    // The skin's pictures decode as the skin loader decodes them.
    int size = 0;
    const char* back = PomwickSkinThanksgiving::getNamedResource("back_png", size);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(samePixels(
        PicturePack::find(pomwick::compiledPictures(), "thanksgiving/back.png"),
        pomwick::skin::SkinLoader::decodePng(juce::MemoryBlock(back, static_cast<std::size_t>(size)))));
}

// Pictures of every pixel format and odd widths (rows that JUCE pads) come back whole; a name the
// pack does not hold, a damaged pack or a cut one give an invalid picture, never a wrong one.
TEST(PicturePack, PacksEveryFormatAndRefusesDamage)
{
    juce::Random random(7);
    std::vector<std::pair<std::string, juce::Image>> pictures;
    for (const auto format : {juce::Image::RGB, juce::Image::ARGB, juce::Image::SingleChannel})
        for (const int width : {1, 5, 37})
        {
            juce::Image picture(format, width, 3 + width % 4, false);
            for (int y = 0; y < picture.getHeight(); ++y)
                for (int x = 0; x < width; ++x)
                    picture.setPixelAt(x, y, juce::Colour(random.nextInt()).withAlpha(0.5f));
            pictures.emplace_back(std::to_string(format) + "x" + std::to_string(width), picture);
        }
    const auto pack = PicturePack::pack(pictures);
    for (const auto& [name, picture] : pictures)
        EXPECT_TRUE(samePixels(PicturePack::find({pack.data(), pack.size()}, name), picture)) << name;

    EXPECT_FALSE(PicturePack::find({pack.data(), pack.size()}, "absent").isValid());
    const auto& last = pictures.back().first;
    EXPECT_FALSE(PicturePack::find({pack.data(), pack.size() - 3}, last).isValid());
    auto damaged = pack;
    damaged[damaged.size() - 2] = static_cast<char>(damaged[damaged.size() - 2] ^ 0x5a);
    EXPECT_FALSE(PicturePack::find({damaged.data(), damaged.size()}, last).isValid());
    EXPECT_FALSE(PicturePack::find({}, last).isValid());
}
} // namespace

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/editor/PaperButton.h"
#include "pomwick/editor/PrimaryHeader.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace
{
class HeaderPaintingTest : public ::testing::Test
{
protected:
    // The header alone on paper, at an editor size and a display scale.
    juce::Image paintHeader(const pomwick::ui::PrimaryHeader& header, int width, float scale) const
    {
        const auto b = header.layout.bounds;
        juce::Image image(juce::Image::RGB, juce::roundToInt(static_cast<float>(width) * scale),
                          juce::roundToInt(b.getHeight() * scale), true);
        juce::Graphics g(image);
        g.fillAll(pomwick::ui::PaperStyle::paper);
        g.addTransform(juce::AffineTransform::scale(scale));
        header.paint(g);
        return image;
    }

    static int inkIn(const juce::Image& image, juce::Rectangle<float> area, float scale)
    {
        int n = 0;
        const auto r = (area * scale).getSmallestIntegerContainer().getIntersection(image.getBounds());
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                if (image.getPixelAt(x, y).getBrightness() <
                    pomwick::ui::PaperStyle::paper.getBrightness() - 0.2f)
                    ++n;
        return n;
    }

    static void keepShot(const juce::Image& image, const juce::String& name)
    {
        if (const char* folder = std::getenv("POMWICK_SCREENSHOTS"))
        {
            const juce::File file = juce::File(folder).getChildFile(name);
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(image, out);
        }
    }

    juce::ScopedJuceInitialiser_GUI gui;
};
} // namespace

TEST_F(HeaderPaintingTest, TitlePresetRowAndSettingsAreInkedWhereTheLayoutPutsThem)
{
    for (const float scale : {1.0f, 2.0f})
    {
        pomwick::ui::PrimaryHeader header;
        header.layout = pomwick::ui::resolvePrimaryHeaderLayout(1180, 646);
        header.presetName = "Glass Harp Plucks";
        header.cloudTicks = {0.0f, 0.8f};
        const auto image = paintHeader(header, 1180, scale);
        keepShot(image, "header@" + juce::String(scale) + "x.png");
        const auto& l = header.layout;
        EXPECT_GT(inkIn(image, l.title, scale), 400 * scale * scale);
        EXPECT_GT(inkIn(image, l.maker, scale), 40 * scale * scale);
        EXPECT_GT(inkIn(image, l.preset, scale), 40 * scale * scale);
        EXPECT_GT(inkIn(image, l.settings, scale), 20 * scale * scale);
        // The red "!" is red.
        const auto bang = (l.bang * scale).getSmallestIntegerContainer();
        int red = 0;
        for (int y = bang.getY(); y < bang.getBottom(); ++y)
            for (int x = bang.getX(); x < bang.getRight(); ++x)
                if (const auto c = image.getPixelAt(x, y); c.getRed() > 150 && c.getGreen() < 130)
                    ++red;
        EXPECT_GT(red, 10);
        // One tick beside the cloud, on its right.
        const auto cloud = l.cloud;
        EXPECT_GT(inkIn(image,
                        cloud.withX(cloud.getRight() - 12.0f).withWidth(30.0f).withY(cloud.getY() - 20.0f),
                        scale),
                  0);
        EXPECT_EQ(inkIn(image, cloud.withX(cloud.getX() - 18.0f).withWidth(26.0f).withY(cloud.getY() - 20.0f),
                        scale),
                  0);
    }
}

TEST_F(HeaderPaintingTest, AnArtworksTitleWordStrikesThroughTheFirstWord)
{
    pomwick::ui::PrimaryHeader header;
    header.layout = pomwick::ui::resolvePrimaryHeaderLayout(1180, 646);
    const auto plain = paintHeader(header, 1180, 1.0f);
    header.titleWord = "Gobble";
    const auto struck = paintHeader(header, 1180, 1.0f);
    keepShot(struck, "header-title-word.png");
    EXPECT_GT(inkIn(struck, header.layout.titleWord, 1.0f), inkIn(plain, header.layout.titleWord, 1.0f) + 50);
    EXPECT_GT(inkIn(struck, header.layout.firstWord, 1.0f),
              inkIn(plain, header.layout.firstWord, 1.0f) + 100);
}

TEST(PaperButtonStyle, UnderlinedOnTheHeaderAndTheToolRowButNotTheRandomOrResetButtons)
{
    struct Case
    {
        float y;
        const char* label;
        bool plain;
        bool underlined;
    };
    const Case cases[] = {{30.0f, "Settings", false, true},        {610.0f, "Draw", false, true},
                          {610.0f, "Random sketch", false, false}, {610.0f, "Reset", false, false},
                          {610.0f, "Draw", true, false},           {300.0f, "Draw", false, false},
                          {640.0f, "Draw", false, false}};
    for (const Case& c : cases)
    {
        pomwick::ui::PaperButton b;
        b.area = {10.0f, c.y, 80.0f, 26.0f};
        b.label = c.label;
        b.plain = c.plain;
        EXPECT_EQ(b.underlined(), c.underlined) << c.label << " at " << c.y;
    }
    EXPECT_TRUE(pomwick::ui::PaperButton::over({0.0f, 0.0f, 10.0f, 10.0f}, {0.0f, 0.0f}));
    EXPECT_FALSE(pomwick::ui::PaperButton::over({0.0f, 0.0f, 10.0f, 10.0f}, {10.0f, 5.0f}));
}

/*
 * Paints the header, its buttons' style and its notice, and judges the result by counting pixels.
 * The fixture draws a header into an image on a paper background, counts the dark pixels inside a
 * layout rectangle and can keep the picture on disk. The tests compare those counts with a least
 * amount or with a second picture, so they hold on to where ink lands and not to exact glyph
 * shapes. The button style and edge rules are checked without painting.
 */
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/editor/HeaderFeedback.h"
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
        // The fill comes before the transform and covers the whole image. The header is painted
        // after it, in layout units, which the transform turns into pixels.
        g.fillAll(pomwick::ui::PaperStyle::paper);
        g.addTransform(juce::AffineTransform::scale(scale));
        header.paint(g);
        return image;
    }

    // Counts pixels more than 0.2 darker than the paper. The area is given in layout units, grown
    // to whole pixels and clipped to the image. Brightness in JUCE follows the strongest channel,
    // so a vivid red can pass as bright and go uncounted.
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
            // The old file has to go first, because a JUCE file stream appends to a file that is
            // already there.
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
        // The left tick is at rest and the right one raised, which the two counts beside the cloud
        // rely on.
        header.cloudTicks = {0.0f, 0.8f};
        const auto image = paintHeader(header, 1180, scale);
        keepShot(image, "header@" + juce::String(scale) + "x.png");
        const auto& l = header.layout;
        // The least counts grow with the square of the scale, as the inked area does: 400 pixels
        // for the title at 1x, 1600 at 2x.
        EXPECT_GT(inkIn(image, l.title, scale), 400 * scale * scale);
        EXPECT_GT(inkIn(image, l.maker, scale), 40 * scale * scale);
        EXPECT_GT(inkIn(image, l.preset, scale), 40 * scale * scale);
        EXPECT_GT(inkIn(image, l.settings, scale), 20 * scale * scale);
        // The red "!" is red.
        const auto bang = (l.bang * scale).getSmallestIntegerContainer();
        // Counted by channel and not by darkness, since the paper also has a high red value and
        // only the low green sets the mark apart from it.
        int red = 0;
        for (int y = bang.getY(); y < bang.getBottom(); ++y)
            for (int x = bang.getX(); x < bang.getRight(); ++x)
                if (const auto c = image.getPixelAt(x, y); c.getRed() > 150 && c.getGreen() < 130)
                    ++red;
        EXPECT_GT(red, 10);
        // One tick beside the cloud, on its right.
        const auto cloud = l.cloud;
        // The sample runs from 12 inside the cloud's right edge to 18 beyond it, and starts 20
        // above the cloud. The one on the left runs from 18 outside to 8 inside.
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
    // The picture without a word is the baseline. The layout is not resolved again afterwards, so
    // both pictures are measured in the same rectangles and the extra ink comes from the word and
    // the strike.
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
    // Height, label and the plain flag decide together. "Draw" is underlined at y 610 but not at
    // 300 or 640, the plain flag takes the line away, and "Random sketch" and "Reset" go without
    // it at the same 610.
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
    // The left and top edges belong to the area and the right edge does not, so two areas side by
    // side do not both claim a point on their border.
    EXPECT_TRUE(pomwick::ui::PaperButton::over({0.0f, 0.0f, 10.0f, 10.0f}, {0.0f, 0.0f}));
    EXPECT_FALSE(pomwick::ui::PaperButton::over({0.0f, 0.0f, 10.0f, 10.0f}, {10.0f, 5.0f}));
}

// The notice over busy artwork (dark leaves across the line), at 1x and 2x: on its paper backing it
// reads; the backing is as wide as the text, and a notice too long for the line is cut there.
TEST_F(HeaderPaintingTest, TheNoticeReadsOnItsPaperBackingOverBusyArtwork)
{
    using pomwick::ui::HeaderFeedback;
    struct Case
    {
        const char* text;
        bool cut;
    };
    const Case cases[] = {
        {"Sketch saved with its sound.", false},
        {"Saved artwork unavailable. Bundled artwork is active. Choose artwork in Settings. The folder "
         "/home/someone/artwork/leaves has no manifest.json in it.",
         true},
    };
    const auto area = HeaderFeedback::area;
    for (const auto& c : cases)
        for (const float scale : {1.0f, 2.0f})
        {
            SCOPED_TRACE(juce::String(c.text) + " at " + juce::String(scale) + "x");
            EXPECT_EQ(HeaderFeedback::cut(c.text), c.cut);
            const auto backing = HeaderFeedback::backing(c.text);
            // The backing covers the start of the line and may be at most 12 wider than it. A cut
            // notice fills the line and its backing passes the right end, while the short one
            // stops before the middle.
            EXPECT_TRUE(backing.contains(area.withWidth(1.0f)));
            EXPECT_LE(backing.getWidth(), area.getWidth() + 12.0f);
            if (c.cut)
                EXPECT_GT(backing.getRight(), area.getRight());
            else
                EXPECT_LT(backing.getRight(), area.getCentreX());

            const auto canvas = area.expanded(20.0f);
            juce::Image image(juce::Image::RGB, juce::roundToInt(canvas.getWidth() * scale),
                              juce::roundToInt(canvas.getHeight() * scale), true);
            juce::Graphics g(image);
            // The translation comes first and moves the canvas corner to 0, then the scale
            // applies, so a point x lands on pixel (x - canvas x) * scale.
            g.addTransform(juce::AffineTransform::translation(-canvas.getX(), -canvas.getY()).scaled(scale));
            // Leaves: dark green and brown strokes every few pixels.
            for (float x = canvas.getX(); x < canvas.getRight(); x += 5.0f)
            {
                // The step of 5 is odd, so x changes between even and odd from one stroke to the
                // next and the two colours alternate.
                g.setColour(static_cast<int>(x) % 2 == 0 ? juce::Colour(0xff2f5a2e)
                                                         : juce::Colour(0xff744523));
                g.drawLine(x, canvas.getY(), x + 9.0f, canvas.getBottom(), 3.0f);
            }
            HeaderFeedback{c.text, 8.0f}.paint(g);
            keepShot(image, juce::String("notice-") + (c.cut ? "cut" : "short") + "-" +
                                juce::String(static_cast<int>(scale)) + "x.png");

            // Inside the backing, away from the text's middle band: paper, not leaves.
            const auto inside =
                (backing.reduced(3.0f, 2.0f).translated(-canvas.getX(), -canvas.getY()) * scale)
                    .getSmallestIntegerContainer();
            // Paper is what is brighter than 0.75. The leaf colours stay well below that, the
            // green at 90 / 255 = 0.35 and the brown at 116 / 255 = 0.45, so leaves showing
            // through would lower the count.
            int paper = 0, total = 0;
            for (int y = inside.getY(); y < inside.getBottom(); ++y)
                for (int x = inside.getX(); x < inside.getRight(); ++x, ++total)
                    paper += image.getPixelAt(x, y).getBrightness() > 0.75f ? 1 : 0;
            EXPECT_GT(paper, total / 2) << "the leaves show through the notice";
            // Ink on it: the text itself.
            EXPECT_GT(total - paper, total / 40) << "no text";
        }
}

// The slate and blend painters, checked in the pixels they paint.
#include "pomwick/editor/SceneBlend.h"
#include "pomwick/editor/SceneSlate.h"
#include "pomwick/editor/WaveVoices.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <limits>

namespace
{
using pomwick::ui::SceneBlend;
using pomwick::ui::SceneSlate;

// The slate as the frame renders it: the scene from (1028, 138) at twice the world's scale.
const auto slateView = juce::AffineTransform::translation(-1028.0f, -138.0f).scaled(2.0905924f);

juce::Image paintSlate(const SceneSlate& slate)
{
    juce::Image image(juce::Image::ARGB, 239, 205, true);
    juce::Graphics g(image);
    g.addTransform(slateView);
    slate.paint(g);
    return image;
}

juce::Colour at(const juce::Image& image, juce::Point<float> scene, const juce::AffineTransform& view)
{
    const auto p = scene.transformedBy(view);
    return image.getPixelAt(juce::roundToInt(p.x), juce::roundToInt(p.y));
}

bool chalky(juce::Colour c)
{
    return c.getBrightness() > 0.75f && c.getAlpha() > 200;
}

bool board(juce::Colour c)
{
    return std::abs(c.getRed() - 0x2F) < 16 && std::abs(c.getGreen() - 0x5A) < 16 &&
           std::abs(c.getBlue() - 0x4E) < 16;
}

TEST(SceneSlate, ASineShowsTwoCleanCycles)
{
    SceneSlate slate;
    slate.current = pomwick::ui::voiceFor(3, pomwick::BodyKind::hybrid);
    const auto image = paintSlate(slate);
    const auto tilt = juce::AffineTransform::rotation(0.07f, 1085.0f, 222.0f).followedBy(slateView);

    int onCurve = 0, offCurve = 0, checked = 0;
    for (int i = 2; i <= 94; ++i)
    {
        const float share = static_cast<float>(i) / 96.0f;
        const float v = std::sin(2.0f * juce::MathConstants<float>::pi * 2.0f * share);
        const float x = 1060.0f + 50.0f * share;
        onCurve += chalky(at(image, {x, 187.0f - 13.0f * v}, tilt)) ? 1 : 0;
        if (std::abs(v) > 0.5f)
        {
            ++checked;
            // Where the sine is far from its rest line, its mirror image is bare board.
            offCurve += board(at(image, {x, 187.0f + 13.0f * v}, tilt)) ? 1 : 0;
        }
    }
    EXPECT_GE(onCurve, 90);
    EXPECT_EQ(offCurve, checked);
    // Outside the board the wooden frame shows.
    const auto frame = at(image, {1046.5f, 187.0f}, tilt);
    EXPECT_NEAR(frame.getRed(), 0xD9, 12);
    EXPECT_NEAR(frame.getBlue(), 0x8F, 12);
}

TEST(SceneSlate, AnExchangeShowsWhatIsLeftOfTheOldWaveAndTheNewOneSoFar)
{
    SceneSlate slate;
    slate.previous = pomwick::ui::voiceFor(14, pomwick::BodyKind::hybrid); // pulse: +1 early in each cycle
    slate.current = pomwick::ui::voiceFor(3, pomwick::BodyKind::hybrid);
    slate.exchanging = true;
    slate.wipe = 1.0f;
    slate.draw = 0.5f;
    const auto image = paintSlate(slate);
    const auto tilt = juce::AffineTransform::rotation(0.07f, 1085.0f, 222.0f).followedBy(slateView);
    // The first half of the sine is drawn (its first crest at a quarter of a cycle), the second not.
    EXPECT_TRUE(chalky(at(image, {1060.0f + 50.0f / 8.0f, 174.0f}, tilt)));
    EXPECT_TRUE(board(at(image, {1060.0f + 50.0f * 5.0f / 8.0f, 174.0f}, tilt)));

    // Non-finite progress paints something sane rather than nothing or garbage.
    slate.wipe = std::nanf("");
    slate.draw = std::numeric_limits<float>::infinity();
    const auto odd = paintSlate(slate);
    EXPECT_TRUE(board(at(odd, {1070.0f, 210.0f}, tilt)));
}

juce::Image paintBlend(const SceneBlend& blend)
{
    juce::Image image(juce::Image::ARGB, 480, 80, true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::translation(-430.0f, -90.0f));
    blend.paint(g);
    return image;
}

// How many pixels of the scene rectangle carry paint.
int painted(const juce::Image& image, juce::Rectangle<int> scene)
{
    int n = 0;
    for (int y = scene.getY(); y < scene.getBottom(); ++y)
        for (int x = scene.getX(); x < scene.getRight(); ++x)
            n += image.getPixelAt(x - 430, y - 90).getAlpha() > 60 ? 1 : 0;
    return n;
}

TEST(SceneBlend, ThePercentagesInSmallPrintShowAndTheHintReplacesThem)
{
    SceneBlend blend;
    blend.objectShare = 0.35f;
    blend.voice = pomwick::ui::voiceFor(3, pomwick::BodyKind::hybrid);
    const auto on = paintBlend(blend);
    // "35%" and "65%" in the small-print face are really drawn.
    EXPECT_GT(painted(on, {442, 117, 55, 14}), 20);
    EXPECT_GT(painted(on, {805, 117, 47, 14}), 20);
    EXPECT_EQ(painted(on, {500, 126, 220, 14}), 0); // no hint under the string
    EXPECT_GT(painted(on, {442, 97, 55, 25}), 20);  // "Object"

    blend.waveLayer = false;
    const auto off = paintBlend(blend);
    EXPECT_EQ(painted(off, {805, 117, 47, 7}), 0);
    EXPECT_GT(painted(off, {500, 124, 220, 16}), 40); // the hint line
    // The string is the object alone: with no trace it lies flat on its rest line.
    const auto s = blend.string();
    EXPECT_FLOAT_EQ(s.knobX, 557.0f);
    for (std::size_t i = 0; i < s.count; ++i)
        ASSERT_FLOAT_EQ(s.points[i][1], 111.0f);
}
} // namespace

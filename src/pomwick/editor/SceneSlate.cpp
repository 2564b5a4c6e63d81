/*
 * Paints a small tilted slate with two cycles of a voice's waveform as a chalk line. At rest only
 * the current voice is stroked. During an exchange the previous one is cut away from the left as
 * wipe grows, with a pale smear at the cut, and the current one grows from the left with draw.
 */
#include "pomwick/editor/SceneSlate.h"

#include "pomwick/controls/PaperStyle.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
namespace
{
// The slate's own materials: a light wooden frame, a green board and white chalk.
const juce::Colour slateFrame{0xFFD9C48F};
const juce::Colour slateBoard{0xFF2F5A4E};
const juce::Colour slateChalk{0xFFE9F0E2};

constexpr int chalkSteps = 96;
const juce::Rectangle<float> chalkArea{1060.0f, 174.0f, 50.0f, 26.0f};

float unit(float v, float fallback)
{
    // A NaN or infinite value gives the fallback; std::clamp would pass a NaN on to lround and the
    // coordinates.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : fallback;
}
} // namespace

juce::Path SceneSlate::chalk(const strings::Voice& voice, juce::Rectangle<float> area, float to, float from)
{
    juce::Path path;
    const int first = static_cast<int>(std::lround(chalkSteps * unit(from, 0.0f)));
    const int last = static_cast<int>(std::lround(chalkSteps * unit(to, 0.0f)));
    // Shares are rounded to steps, so a from of 0.5 starts at step 48 of 96, one full cycle in.
    // When from lies beyond to, the loop does not run and the path is empty.
    for (int i = first; i <= last; ++i)
    {
        const float share = static_cast<float>(i) / chalkSteps;
        const float v = strings::valueAt(voice, 2.0f * share);
        const juce::Point<float> point{area.getX() + share * area.getWidth(),
                                       area.getY() + area.getHeight() / 2.0f - v * area.getHeight() / 2.0f};
        if (i == first)
            path.startNewSubPath(point);
        else
            path.lineTo(point);
    }
    return path;
}

void SceneSlate::paint(juce::Graphics& g) const
{
    const float a = waveLayer ? 1.0f : 0.5f;
    const float wiped = unit(wipe, 0.0f);
    const float drawn = unit(draw, 1.0f);

    g.setColour(juce::Colours::black.withAlpha(0.13f * a));
    g.fillEllipse(1042.0f, 219.0f, 92.0f, 11.0f);

    // The shadow is painted before the rotation is added, so it stays level while the slate
    // wobbles.
    juce::Graphics::ScopedSaveState saved(g);
    const bool wobbling = exchanging && wiped > 0.0f && wiped < 1.0f;
    const float angle = wobbling ? 0.07f + 0.018f * std::sin(38.0f * wiped) : 0.07f;
    g.addTransform(juce::AffineTransform::rotation(angle, 1085.0f, 222.0f));

    const juce::Rectangle<float> frame{1044.0f, 152.0f, 82.0f, 70.0f};
    g.setColour(slateFrame.withMultipliedAlpha(a));
    g.fillRoundedRectangle(frame, 5.0f);
    g.setColour(slateFrame.darker(0.5f).withMultipliedAlpha(a));
    g.drawRoundedRectangle(frame, 5.0f, 1.4f);
    g.setColour(slateBoard.withMultipliedAlpha(a));
    g.fillRect(juce::Rectangle<float>{1049.0f, 157.0f, 72.0f, 60.0f});
    if (focused)
    {
        g.setColour(PaperStyle::focus);
        g.drawRoundedRectangle({1046.0f, 154.0f, 78.0f, 66.0f}, 4.0f, 1.5f);
    }

    const juce::PathStrokeType stroke(2.3f, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
    g.setColour(slateChalk.withMultipliedAlpha(0.94f * a));
    if (!exchanging)
    {
        g.strokePath(chalk(current, chalkArea, 1.0f, 0.0f), stroke);
        return;
    }
    if (wiped < 1.0f)
        g.strokePath(chalk(previous, chalkArea, 1.0f, wiped), stroke);
    if (wiped > 0.0f)
    {
        g.setColour(slateChalk.withMultipliedAlpha(0.16f * a));
        // At half wiped the smear spans x 1080 to 1089, and the old wave begins inside it at 1085.
        g.fillRoundedRectangle({chalkArea.getX() + chalkArea.getWidth() * wiped - 5.0f, 170.0f, 9.0f, 34.0f},
                               4.0f);
    }
    if (drawn > 0.0f)
    {
        g.setColour(slateChalk.withMultipliedAlpha(0.94f * a));
        g.strokePath(chalk(current, chalkArea, drawn, 0.0f), stroke);
        if (drawn < 1.0f)
        {
            // The dot repeats chalk's mapping with the numbers written out: 187 is the middle of
            // chalkArea (174 + 13) and 13 is half its height, so a change to the area must be made
            // here too.
            const float v = strings::valueAt(current, 2.0f * drawn);
            g.setColour(juce::Colours::white.withAlpha(0.9f * a));
            g.fillEllipse(
                juce::Rectangle<float>(4.4f, 4.4f)
                    .withCentre({chalkArea.getX() + chalkArea.getWidth() * drawn, 187.0f - v * 13.0f}));
        }
    }
}
} // namespace pomwick::ui

/*
 * Paints the header from rectangles computed beforehand in `layout`, with sizes multiplied by its
 * scale. The order matters: each button's feedback goes down before its text, and the preset pill
 * before the arrows that lie on it. An empty rectangle leaves out its button.
 */
#include "pomwick/editor/PrimaryHeader.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/editor/SceneActions.h"

namespace pomwick::ui
{
namespace
{
constexpr float labelAlpha = 0.68f;
constexpr float pillHeight = 28.0f;

// Keeps the width and centres a row of height `h`: an area at y 10 and 40 high gives a row 28 high
// at y 16.
juce::Rectangle<float> centredRow(juce::Rectangle<float> r, float h)
{
    return {r.getX(), r.getY() + (r.getHeight() - h) / 2.0f, r.getWidth(), h};
}
} // namespace

void PrimaryHeader::feedback(juce::Graphics& g, int action, juce::Rectangle<float> area) const
{
    if (actionFeedback)
        actionFeedback(g, action, area);
}

void PrimaryHeader::paint(juce::Graphics& g) const
{
    const float s = layout.scale;
    // Written as a negation so that a NaN scale is turned away as well as zero and negative ones.
    if (!(s > 0.0f))
        return;
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(layout.bounds.toNearestInt());

    g.setColour(PaperStyle::ink);
    g.setFont(PaperStyle::font(51.0f * s));
    g.drawText("Pomwick Tumblet", layout.title, juce::Justification::centredLeft, true);
    g.setColour(PaperStyle::accent);
    g.drawText("!", layout.bang, juce::Justification::centredLeft, true);

    if (titleWord.isNotEmpty())
    {
        const float m = layout.firstWord.getCentreY();
        g.setColour(PaperStyle::ink);
        g.drawLine(layout.firstWord.getX() - s, m + 4.0f * s, layout.firstWord.getRight() + s, m - 2.0f * s,
                   3.2f * s);
        // The saved state confines the tilt to the replacement word; without it everything painted
        // later would be rotated too.
        juce::Graphics::ScopedSaveState tilted(g);
        g.addTransform(juce::AffineTransform::rotation(-0.055f, layout.titleWord.getCentreX(),
                                                       layout.titleWord.getCentreY()));
        g.setFont(PaperStyle::font(32.64f * s));
        g.drawFittedText(titleWord, layout.titleWord.toNearestInt(), juce::Justification::centred, 1, 1.0f);
    }

    g.setColour(PaperStyle::ink);
    g.setFont(PaperStyle::font(15.0f * s));
    g.drawText("by Ovelkin Studios", layout.maker, juce::Justification::centredLeft, true);

    // The preset name and the button labels further down rely on this font.
    g.setFont(PaperStyle::font(18.0f * s));
    paintCloudTicks(g, s);
    // The cloud is the stage's picture; its target's feedback lies over it in the header.
    if (!layout.cloud.isEmpty())
        feedback(g, static_cast<int>(SceneAction::randomSound), layout.cloudTarget());

    const float h = pillHeight * s;
    if (!layout.preset.isEmpty())
    {
        // The pill spans the name and whichever arrows have an area.
        juce::Rectangle<float> u;
        for (const auto& r : {layout.preset, layout.previous, layout.next})
            if (!r.isEmpty())
                u = u.isEmpty() ? r : u.getUnion(r);
        // Inset by one pixel on each side to leave room for the outline; the lower bounds keep a
        // tiny layout from giving negative sizes.
        const juce::Rectangle<float> pill{u.getX() + 1.0f, u.getY() + (u.getHeight() - h) / 2.0f + 1.0f,
                                          std::max(u.getWidth() - 2.0f, 0.0f), std::max(h - 2.0f, 0.0f)};
        g.setColour(PaperStyle::ink.withAlpha(0.09f));
        g.fillRoundedRectangle(pill.translated(0.0f, 2.0f * s), 4.0f * s);
        g.setColour(PaperStyle::paper);
        g.fillRoundedRectangle(pill, 4.0f * s);
        g.setColour(PaperStyle::ink.withAlpha(0.24f));
        g.drawRoundedRectangle(pill, 4.0f * s, 1.0f);
        feedback(g, 0, centredRow(layout.preset, h));
        g.setColour(PaperStyle::ink.withAlpha(labelAlpha));
        g.drawText(presetName, layout.preset.withTrimmedLeft(22.0f * s).withTrimmedRight(22.0f * s),
                   juce::Justification::centred, true);
    }

    const std::array<std::pair<juce::Rectangle<float>, const char*>, 5> labels{
        {{layout.previous, "<"},
         {layout.next, ">"},
         {layout.open, "Open"},
         {layout.save, "Save"},
         {layout.settings, "Settings"}}};
    // The position in `labels` fixes the action number, 1 for "<" up to 5 for "Settings", with 0
    // used for the preset name. Reordering the entries would attach feedback to the wrong button;
    // a skipped one doesn't shift the rest.
    for (std::size_t i = 0; i < labels.size(); ++i)
    {
        const auto& [area, text] = labels[i];
        if (area.isEmpty())
            continue;
        feedback(g, static_cast<int>(i) + 1, centredRow(area, h));
        // Set again for each label because the feedback callback draws with the same `Graphics`
        // and may leave another colour.
        g.setColour(PaperStyle::ink.withAlpha(labelAlpha));
        g.drawText(text, area, juce::Justification::centred, true);
    }
}

void PrimaryHeader::paintCloudTicks(juce::Graphics& g, float scale) const
{
    if (layout.cloud.isEmpty() || (cloudTicks[0] <= 0.01f && cloudTicks[1] <= 0.01f))
        return;
    const auto c = layout.cloud.getCentre();
    const float r = 3.0f * scale + 0.66f * layout.cloud.getWidth() / 2.0f;
    constexpr float dx = 0.8138785f;
    constexpr float dy = -0.58103514f;
    // One tick is drawn at a time, and the left one wins when both are active.
    const bool left = cloudTicks[0] > 0.01f;
    const float v = left ? cloudTicks[0] : cloudTicks[1];
    const float side = left ? -1.0f : 1.0f;
    const juce::Point<float> from{c.x + side * dx * r, c.y + dy * r};
    // The direction has length 1 and points up and outwards, so at scale 1 the tick grows from
    // about 5 to 14 as `v` goes from 0 to 1; at 0.5 it is 9.5 long with an opacity of 0.55.
    const juce::Point<float> to = from + juce::Point<float>(side * dx, dy) * (scale * (5.0f + 9.0f * v));
    g.setColour(PaperStyle::ink.withAlpha(0.25f + 0.6f * v));
    g.drawLine({from, to}, 1.8f * scale);
}
} // namespace pomwick::ui

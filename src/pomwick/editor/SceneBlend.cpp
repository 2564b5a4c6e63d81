/*
 * Draws the Object/Wave balance as two labels with percentages, a string running between them and
 * a knob on it. string() turns the balance and the trace into weighted points, and paint() takes
 * the string's colours, its thickness and the knob's position from that one result, so they agree.
 * Turning the Wave layer off gives the Wave no share and dims its side.
 */
#include "pomwick/editor/SceneBlend.h"

#include "pomwick/controls/PaperStyle.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
namespace
{
float share(float v)
{
    // A NaN or infinite share counts as 0, so it cannot reach the drawing coordinates.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

void label(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
{
    g.drawText(text, area, juce::Justification::centredLeft, false);
}
} // namespace

strings::Joined SceneBlend::string() const
{
    static const strings::Trace silence{};
    // The blend is the Wave's share: an object share of 0.35 gives 0.65, and without the Wave
    // layer it is 0 whatever the share.
    const float blend = waveLayer ? 1.0f - share(objectShare) : 0.0f;
    return strings::join(trace != nullptr ? *trace : silence, voice, 0.25f, blend, strings::Track{});
}

void SceneBlend::paint(juce::Graphics& g) const
{
    // Halves the opacity of the Wave label, the string and the knob's outline while the layer is
    // off; the Object label keeps full ink.
    const float d = waveLayer ? 1.0f : 0.5f;
    g.setFont(PaperStyle::font(18.0f));
    g.setColour(PaperStyle::ink);
    label(g, "Object", {442.0f, 97.0f, 55.0f, 25.0f});
    g.setColour(PaperStyle::ink.withMultipliedAlpha(d));
    label(g, "Wave", {805.0f, 97.0f, 47.0f, 25.0f});

    g.setFont(PaperStyle::font(PaperMetrics::Text::smallPrint));
    g.setColour(PaperStyle::muted);
    if (waveLayer)
    {
        // Only the object's percentage is rounded and the Wave gets the remainder, so the two add
        // up to 100: 0.348 shows 35% and 65%.
        const int n = static_cast<int>(std::floor(share(objectShare) * 100.0f + 0.5f));
        label(g, juce::String(n) + "%", {442.0f, 117.0f, 55.0f, 14.0f});
        label(g, juce::String(100 - n) + "%", {805.0f, 117.0f, 47.0f, 14.0f});
    }
    else
    {
        label(g, "Object only - turn on Wave layer in Settings", {447.0f, 124.0f, 280.0f, 16.0f});
    }

    const strings::Joined s = string();
    // Testing i + 1 keeps the unsigned count from wrapping when there are no points.
    for (std::size_t i = 0; i + 1 < s.count; ++i)
    {
        // Each segment takes the weight of its end point: 0 gives the object's ink, opacity and
        // thickness, 1 the Wave's, and values between mix them.
        const float w = s.weights[i + 1];
        const float alpha =
            ((0.35f + 0.6f * s.objectWeight) * (1.0f - w) + (0.35f + 0.6f * s.waveWeight) * w) * d;
        const float thickness = (1.0f + s.objectWeight) * (1.0f - w) + (1.0f + 1.1f * s.waveWeight) * w;
        g.setColour(PaperStyle::ink.interpolatedWith(PaperStyle::focus, w).withMultipliedAlpha(alpha));
        g.drawLine(s.points[i][0], s.points[i][1], s.points[i + 1][0], s.points[i + 1][1], thickness);
    }

    // The shadow lies half a unit right of the knob and two below, and is drawn first so the
    // knob's face covers most of it.
    g.setColour(juce::Colours::black.withAlpha(0.16f));
    g.fillEllipse(s.knobX - 7.0f, 105.5f, 15.0f, 15.0f);
    const juce::Rectangle<float> knob{s.knobX - 7.5f, 103.5f, 15.0f, 15.0f};
    g.setColour(PaperStyle::controlFace);
    g.fillEllipse(knob);
    g.setColour(PaperStyle::focus.withMultipliedAlpha(d));
    g.drawEllipse(knob, 1.8f);
}
} // namespace pomwick::ui

#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pomwick::stage
{
// The letterbox map between component coordinates and the world: the framed world rectangle is
// scaled uniformly to fit the component and centred in it.
struct Framing
{
    float scale = 1.0f;
    juce::Point<float> offset;

    static Framing fit(float componentWidth, float componentHeight, juce::Rectangle<float> framed);

    juce::Point<float> toLocal(juce::Point<float> world) const { return world * scale + offset; }
    juce::Point<float> toWorld(juce::Point<float> local) const { return (local - offset) / scale; }
    juce::AffineTransform worldToLocal() const
    {
        return juce::AffineTransform::scale(scale).translated(offset.x, offset.y);
    }
};
} // namespace pomwick::stage

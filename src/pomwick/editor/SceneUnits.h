#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pomwick::ui
{
// The paper stage's world laid over the editor's design frame: the world rectangle (0, 98.18814,
// 1200 x 616.7247) lands on the design rectangle (16, 12, 1148 x 590).
struct SceneUnits
{
    static constexpr float scale = 1148.0f / 1200.0f;
    static constexpr float worldTop = 98.18814f;

    static juce::Point<float> fromWorld(juce::Point<float> world)
    {
        return {world.x * scale + 16.0f, (world.y - worldTop) * scale + 12.0f};
    }
    static juce::Point<float> toWorld(juce::Point<float> scene)
    {
        return {(scene.x - 16.0f) / scale, (scene.y - 12.0f) / scale + worldTop};
    }
    static juce::Rectangle<float> toWorld(juce::Rectangle<float> scene)
    {
        const auto origin = toWorld(scene.getPosition());
        return {origin.x, origin.y, scene.getWidth() / scale, scene.getHeight() / scale};
    }
};
} // namespace pomwick::ui

#pragma once

#include "pomwick/editor/PrimaryHeaderLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>

namespace pomwick::ui
{
// The header's title and preset row: "Pomwick Tumblet" with its red "!", "by Ovelkin Studios", the
// preset pill with its arrows, "Settings" and the cloud's ticks. The editor fills it on every
// refresh; it paints in component pixels scaled by the layout.
struct PrimaryHeader
{
    // Paints a scene action's hover, press and focus feedback over a rectangle (the scene action
    // targets do this); empty while there are none.
    std::function<void(juce::Graphics&, int action, juce::Rectangle<float>)> actionFeedback;
    juce::String presetName;
    juce::String titleWord; // an artwork's word written over "Pomwick"; empty for none
    std::array<float, 2> cloudTicks{};
    PrimaryHeaderLayout layout;

    void paint(juce::Graphics& g) const;
    void paintCloudTicks(juce::Graphics& g, float scale) const;

private:
    void feedback(juce::Graphics& g, int action, juce::Rectangle<float> area) const;
};
} // namespace pomwick::ui

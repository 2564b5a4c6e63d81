#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace pomwick::ui
{
// Where the header's parts go in an editor of a given size (component pixels): the one source of
// the header's rectangles and scale for the chips, the scene action targets, the settings menu and
// the frame's cloud. An empty rectangle has no width or height.
struct PrimaryHeaderLayout
{
    juce::Rectangle<float> title;     // "Pomwick Tumblet"
    juce::Rectangle<float> maker;     // "by Ovelkin Studios"
    juce::Rectangle<float> bang;      // the red "!"
    juce::Rectangle<float> bounds;    // the whole header
    juce::Rectangle<float> history;   // the undo/redo chips
    juce::Rectangle<float> ab;        // the A/B chips
    juce::Rectangle<float> cloud;     // "Random sound"
    juce::Rectangle<float> firstWord; // the title's first word
    juce::Rectangle<float> titleWord; // an artwork's title word
    juce::Rectangle<float> preset;    // the preset name
    juce::Rectangle<float> previous;  // "<"
    juce::Rectangle<float> next;      // ">"
    juce::Rectangle<float> open;      // always empty
    juce::Rectangle<float> save;      // always empty
    juce::Rectangle<float> settings;  // "Settings"
    float rawScale = 0.0f;
    float scale = 0.0f;

    // The "Random sound" target over the cloud: the cloud grown by four of the header's units on
    // every side (its focus ring is drawn there too).
    juce::Rectangle<float> cloudTarget() const;
};

PrimaryHeaderLayout resolvePrimaryHeaderLayout(int width, int height);

// The cloud's two ticks (left, right; 0..1) `seconds` after a random sound was asked for.
std::array<float, 2> cloudTicks(float seconds, bool reducedMotion);
} // namespace pomwick::ui

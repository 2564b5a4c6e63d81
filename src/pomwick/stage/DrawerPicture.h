#pragma once

#include "pomwick/stage/DrawerSettings.h"

#include <juce_graphics/juce_graphics.h>

namespace pomwick::drawer
{
// The junk drawer picture: 2400 x 400 pixels covering world x 0..1200, y 240..440 at twice the
// world scale, with its handwritten label on the cabinet top.
class DrawerPicture
{
public:
    static constexpr int width = 2400;
    static constexpr int height = 400;

    static juce::Image render(const Settings& settings, float openness, const juce::Font& labelFont);
};
} // namespace pomwick::drawer

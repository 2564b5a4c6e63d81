#pragma once

#include "Picture.h"

#include <vector>

namespace pomwick::art
{
// The paper scene's pictures: wall, floor, band, the mascot's four parts, pencil, cloud, the
// instrument scene's chalkboard, ground, fold strip and board frame, and the nine sound objects.
class SceneArtwork
{
public:
    static std::vector<Picture> paint();

    // The tape dispenser drawing (440 x 220 units) with its six named groups; the free end of the
    // strip leaves the cutting edge at (353.5, 73) and the roll turns about (159, 101).
    static juce::String tapeDrawing();

    // Mascot parts, shared with the skins that dress the same bird differently.
    struct MascotColours
    {
        juce::Colour body{0xfff0a458};
        juce::Colour belly{0xfff8e2bd};
        juce::Colour wing{0xffd47f3c};
        juce::Colour beak{0xfff5c542};
        juce::Colour feet{0xffe5823a};
        juce::Colour cheek{0xffef7a6c};
    };
    static juce::Image head(const MascotColours& colours, bool pilgrimHat);
    static juce::Image body(const MascotColours& colours, bool fanTail);
    static juce::Image wing(const MascotColours& colours);
    static juce::Image feet(const MascotColours& colours);
};
} // namespace pomwick::art

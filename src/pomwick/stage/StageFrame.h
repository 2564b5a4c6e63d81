#pragma once

#include "pomwick/stage/Input.h"
#include "pomwick/stage/Part.h"
#include "pomwick/stage/Settings.h"
#include "pomwick/stage/StageTexture.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace pomwick::stage
{
// Everything one frame of the stage is drawn from, as the editor last handed it over.
struct StageFrame
{
    Settings settings;
    Input input;
    juce::Rectangle<float> framing{0.0f, 0.0f, 1200.0f, 680.0f};
    Part outgoing = []
    {
        Part part;
        part.opacity = 1.0f;
        return part;
    }();
    int outgoingMaterial = -1;
    // The outgoing object is drawn (beside the band's current one) only while it leaves.
    bool outgoingShown() const { return outgoing.width > 0.0f && outgoing.opacity > 0.0f; }
    juce::Rectangle<float> headerBounds, sketchBounds, slateBounds;
    // Which picture slots hold a picture; a draw from an empty slot is left out.
    std::array<bool, textureCount> present{};
};
} // namespace pomwick::stage

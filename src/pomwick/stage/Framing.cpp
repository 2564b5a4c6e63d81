/*
 * Fits a world rectangle into a component, centred, at the smaller side ratio.
 */
#include "pomwick/stage/Framing.h"

namespace pomwick::stage
{
Framing Framing::fit(float componentWidth, float componentHeight, juce::Rectangle<float> framed)
{
    Framing framing;
    framing.scale = juce::jmin(componentWidth / framed.getWidth(), componentHeight / framed.getHeight());
    // Framing (0, 0, 1200, 600) in 1200 x 800 gives scale 1 and offset (0, 100).
    framing.offset = {
        (componentWidth - framed.getWidth() * framing.scale) / 2.0f - framed.getX() * framing.scale,
        (componentHeight - framed.getHeight() * framing.scale) / 2.0f - framed.getY() * framing.scale};
    return framing;
}
} // namespace pomwick::stage

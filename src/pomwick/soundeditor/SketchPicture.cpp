/*
 * Scales stored points, given as fractions of the plot, into one path.
 */
#include "pomwick/soundeditor/SketchPicture.h"

#include <algorithm>

namespace pomwick::ui
{
juce::Path sketchPath(const Sketch& sketch, juce::Rectangle<float> plot)
{
    juce::Path path;
    // A stored count above the capacity must not read past the array.
    const std::size_t n = std::min<std::size_t>(sketch.count, Sketch::capacity);
    for (std::size_t i = 0; i < n; ++i)
    {
        const auto& point = sketch.points[i];
        const float x = plot.getX() + point.x * plot.getWidth();
        const float y = plot.getY() + point.y * plot.getHeight();
        // The first point opens a sub-path even without its stroke flag, because a line needs a
        // start.
        if (i == 0 || point.strokeStart)
            path.startNewSubPath(x, y);
        else
            path.lineTo(x, y);
    }
    return path;
}
} // namespace pomwick::ui

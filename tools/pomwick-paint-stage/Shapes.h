/*
 * Builds the shapes the painters cut out, along with blank canvases and soft spots of light. The
 * path helpers return a new closed Path and draw nothing; softGlow paints straight into the
 * Graphics it is given.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <initializer_list>

// Small shape helpers shared by the painters.
namespace pomwick::art::shapes
{
using juce::Colour;
using juce::Path;
using juce::Point;
using juce::Rectangle;

inline constexpr float pi = juce::MathConstants<float>::pi;

inline juce::Image canvas(int width, int height, bool opaque)
{
    return juce::Image(opaque ? juce::Image::RGB : juce::Image::ARGB, width, height, true);
}

inline Path ellipse(float cx, float cy, float rx, float ry)
{
    Path p;
    p.addEllipse(cx - rx, cy - ry, rx * 2.0f, ry * 2.0f);
    return p;
}

// corner has an effect only when smooth is set; otherwise the points meet in sharp corners.
inline Path polygon(std::initializer_list<Point<float>> points, bool smooth = false, float corner = 0.0f)
{
    Path p;
    bool first = true;
    for (const auto& pt : points)
    {
        if (first)
            p.startNewSubPath(pt);
        else
            p.lineTo(pt);
        first = false;
    }
    p.closeSubPath();
    return smooth ? p.createPathWithRoundedCorners(corner) : p;
}

// A rounded frame: the outer rectangle with the inner one cut out.
inline Path ring(Rectangle<float> outer, float outerCorner, Rectangle<float> inner, float innerCorner)
{
    Path p;
    p.addRoundedRectangle(outer, outerCorner);
    Path hole;
    hole.addRoundedRectangle(inner, innerCorner);
    // Even-odd filling keeps the inner contour a hole whichever way it winds; non-zero winding
    // would fill it if both ran the same way.
    p.setUsingNonZeroWinding(false);
    p.addPath(hole);
    return p;
}

// The colour reaches zero alpha exactly at radius, so the ellipse shows no rim.
inline void softGlow(juce::Graphics& g, Point<float> centre, float radius, Colour colour)
{
    juce::ColourGradient glow(colour, centre, colour.withAlpha(0.0f), centre.translated(radius, 0.0f), true);
    g.setGradientFill(glow);
    g.fillEllipse(centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
}

// Angle 0 points up and grows clockwise: dir is then (0, -1) and side (1, 0). width is half the
// base, so the tuft starts 2 * width across.
inline Path featherTuft(Point<float> base, float angle, float length, float width)
{
    const Point<float> dir(std::sin(angle), -std::cos(angle));
    const Point<float> side(dir.y * -1.0f, dir.x);
    Path p;
    p.startNewSubPath(base - side * width);
    p.quadraticTo(base + dir * (length * 0.6f) - side * width * 1.2f, base + dir * length);
    p.quadraticTo(base + dir * (length * 0.6f) + side * width * 1.2f, base + side * width);
    p.closeSubPath();
    return p;
}

} // namespace pomwick::art::shapes

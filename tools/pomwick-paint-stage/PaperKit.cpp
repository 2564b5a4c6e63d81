/*
 * Paints a paper look with juce_graphics by redrawing clean paths with uneven edges, then layering
 * fills, washes, ink and grain. wobble is the base of the line work: cutOut, ink and hatch all
 * pass their paths through it, and cutOut stacks margin, paper, shade and ink in that order. The
 * methods share one random generator, so adding, dropping or reordering a call that draws from it
 * changes what later calls paint. shade draws no random numbers. grain works on the finished
 * pixels of an image instead of through a Graphics.
 */
#include "PaperKit.h"

#include <cmath>
#include <vector>

namespace pomwick::art
{
namespace
{
// A smooth random wave: three sines with random phases and rates.
struct Wave
{
    float phase[3];
    float rate[3];

    explicit Wave(juce::Random& random)
    {
        for (int i = 0; i < 3; ++i)
        {
            phase[i] = random.nextFloat() * juce::MathConstants<float>::twoPi;
            // Radians per pixel of path: the first sine gets 0.02 to 0.07, the third 0.02 to 0.17,
            // so the weaker sines in at() can be the quicker ones.
            rate[i] = 0.02f + random.nextFloat() * 0.05f * static_cast<float>(i + 1);
        }
    }

    float at(float t) const
    {
        // The weights add up to 1, so the result stays within -1 and 1 and a caller's amount is a
        // true upper limit.
        return 0.5f * std::sin(phase[0] + rate[0] * t) + 0.3f * std::sin(phase[1] + rate[1] * t) +
               0.2f * std::sin(phase[2] + rate[2] * t);
    }
};

// Value noise on a lattice, smoothly interpolated.
class Lattice
{
public:
    Lattice(int width, int height, float cell, juce::Random& random)
        : columns(static_cast<int>(static_cast<float>(width) / cell) + 3),
          rows(static_cast<int>(static_cast<float>(height) / cell) + 3),
          size(cell),
          values(static_cast<std::size_t>(columns * rows))
    {
        for (auto& v : values)
            v = random.nextFloat() * 2.0f - 1.0f;
    }

    float at(float x, float y) const
    {
        const float fx = x / size;
        const float fy = y / size;
        // The cast truncates towards zero, which equals rounding down just for coordinates of zero
        // or more, as grain passes.
        const int ix = static_cast<int>(fx);
        const int iy = static_cast<int>(fy);
        const float tx = smooth(fx - static_cast<float>(ix));
        const float ty = smooth(fy - static_cast<float>(iy));
        const float a = value(ix, iy) + (value(ix + 1, iy) - value(ix, iy)) * tx;
        const float b = value(ix, iy + 1) + (value(ix + 1, iy + 1) - value(ix, iy + 1)) * tx;
        return a + (b - a) * ty;
    }

private:
    static float smooth(float t) { return t * t * (3.0f - 2.0f * t); }
    float value(int x, int y) const
    {
        return values[static_cast<std::size_t>(juce::jlimit(0, rows - 1, y) * columns +
                                               juce::jlimit(0, columns - 1, x))];
    }

    // Declared ahead of values because members initialise in this order and the size of values is
    // computed from both.
    int columns, rows;
    float size;
    std::vector<float> values;
};
} // namespace

// Each subpath is collected as points, resampled and displaced by flush. The step must be above
// zero, or the resampling loop would never end.
juce::Path PaperKit::wobble(const juce::Path& path, float amount, float step)
{
    juce::Path result;
    Wave wave(random);
    // Runs on across subpaths, so a later subpath continues the wave instead of repeating its
    // start.
    float travelled = 0.0f;
    std::vector<juce::Point<float>> points;
    bool closed = false;

    const auto flush = [&]
    {
        if (points.size() < 2)
        {
            points.clear();
            return;
        }
        // Resample evenly so the wobble has one wavelength everywhere.
        std::vector<juce::Point<float>> even{points.front()};
        // Distance walked since the last emitted point, kept below step between segments. With
        // step 5 and segments of 3 and 4, carry is 3, f is (5 - 3) / 4 = 0.5, and the 2 left over
        // carry into the next segment.
        float carry = 0.0f;
        for (std::size_t i = 1; i < points.size(); ++i)
        {
            auto a = points[i - 1];
            const auto b = points[i];
            float length = a.getDistanceFrom(b);
            while (carry + length >= step)
            {
                const float f = (step - carry) / length;
                a = a + (b - a) * f;
                even.push_back(a);
                length = a.getDistanceFrom(b);
                carry = 0.0f;
            }
            carry += length;
        }
        even.push_back(points.back());
        const std::size_t n = even.size();
        for (std::size_t i = 0; i < n; ++i)
        {
            // A closed subpath ends on a copy of its first point, so the neighbours across the
            // seam are n - 2 and 1; using n - 1 would give a zero-length step there. An open path
            // uses its own end point instead.
            const auto before = even[i == 0 ? (closed ? n - 2 : 0) : i - 1];
            const auto after = even[i + 1 < n ? i + 1 : (closed ? 1 : n - 1)];
            auto tangent = after - before;
            // The floor avoids a division by zero when both neighbours coincide; such a point then
            // stays almost where it was.
            const float length = juce::jmax(0.001f, tangent.getDistanceFromOrigin());
            const juce::Point<float> normal(-tangent.y / length, tangent.x / length);
            travelled += step;
            const auto p = even[i] + normal * (amount * wave.at(travelled));
            if (i == 0)
                result.startNewSubPath(p);
            else
                result.lineTo(p);
        }
        // The wave has moved on by the time the seam is reached, so the two ends are displaced
        // differently and this joins them with a short line.
        if (closed)
            result.closeSubPath();
        points.clear();
        closed = false;
    };

    juce::PathFlatteningIterator it(path, {}, 0.5f);
    while (it.next())
    {
        if (points.empty())
            points.push_back({it.x1, it.y1});
        else if (points.back() != juce::Point<float>(it.x1, it.y1))
        {
            flush();
            points.push_back({it.x1, it.y1});
        }
        points.push_back({it.x2, it.y2});
        if (it.closesSubPath)
        {
            closed = true;
            flush();
        }
    }
    // Finishes a trailing open subpath; after a closed one the list is already empty and this does
    // nothing.
    flush();
    return result;
}

void PaperKit::cutOut(juce::Graphics& g, const juce::Path& shape, juce::Colour paper, float inkWidth,
                      float margin, juce::Colour marginColour)
{
    // Fill, shade and outline all use this one wobbled path; wobbling again for each would let
    // their edges drift apart.
    const auto rough = wobble(shape, inkWidth * 0.35f, 5.0f);
    if (margin > 0.0f)
    {
        juce::Path outer;
        // The stroke is centred on the edge, so a margin of 6 needs a width of 12 to reach 6
        // pixels outwards. The inner half is painted over by the paper.
        juce::PathStrokeType(margin * 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath(outer, rough);
        outer.addPath(rough);
        outer = wobble(outer, margin * 0.25f, 9.0f);
        g.setColour(marginColour);
        g.fillPath(outer);
        g.setColour(juce::Colour(0x30000000));
        g.strokePath(outer, juce::PathStrokeType(juce::jmax(1.0f, inkWidth * 0.4f)));
    }
    g.setColour(paper);
    g.fillPath(rough);
    const auto bounds = rough.getBounds();
    shade(g, rough, {bounds.getX() + bounds.getWidth() * 0.3f, bounds.getY()}, 0.22f);
    ink(g, rough, inkWidth);
}

void PaperKit::shade(juce::Graphics& g, const juce::Path& shape, juce::Point<float> light, float strength)
{
    const auto bounds = shape.getBounds();
    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(shape);
    // The light point mirrored through the centre: for a 100 x 100 shape at the origin lit from
    // (30, 0), the dark end lies at (70, 100).
    const auto far = bounds.getCentre() + (bounds.getCentre() - light);
    juce::ColourGradient wash(juce::Colours::white.withAlpha(strength), light,
                              juce::Colour(0xff3a2a1a).withAlpha(strength * 1.2f), far, false);
    wash.addColour(0.45, juce::Colours::transparentWhite);
    g.setGradientFill(wash);
    g.fillRect(bounds.expanded(2.0f));
    // A soft inner shadow along the lower edge, like paper curling away from the light.
    juce::Path lower(shape);
    lower.applyTransform(
        juce::AffineTransform::translation(-bounds.getWidth() * 0.02f, -bounds.getHeight() * 0.05f));
    juce::Path rim(shape);
    // With even-odd filling, the overlap of the shape and its shifted copy stays empty. The clip
    // removes the part of the copy outside the shape, leaving a rim about 5% of the height at the
    // bottom and 2% of the width at the right.
    rim.setUsingNonZeroWinding(false);
    rim.addPath(lower);
    g.setColour(juce::Colour(0xff2a1a0a).withAlpha(strength * 0.45f));
    g.fillPath(rim);
}

void PaperKit::ink(juce::Graphics& g, const juce::Path& path, float width, juce::Colour colour)
{
    g.setColour(colour);
    g.strokePath(path,
                 juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // A second, thinner pass slightly off the first gives the line a hand-drawn pressure.
    g.setColour(colour.withAlpha(0.45f));
    g.strokePath(
        wobble(path, width * 0.5f, 11.0f),
        juce::PathStrokeType(width * 0.55f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void PaperKit::hatch(juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float spacing,
                     float angle, float width)
{
    const auto bounds = shape.getBounds();
    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(shape);
    // Width plus height is at least the diagonal, so the lines cover the shape at any angle, given
    // in radians; the clip trims the excess.
    const float reach = bounds.getWidth() + bounds.getHeight();
    const auto centre = bounds.getCentre();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    g.setColour(colour);
    // Gaps vary from 0.8 to 1.2 times spacing, which must be above zero for the loop to end.
    for (float d = -reach; d < reach; d += spacing * (0.8f + 0.4f * random.nextFloat()))
    {
        juce::Path line;
        const juce::Point<float> base(centre.x - s * d, centre.y + c * d);
        line.startNewSubPath(base - juce::Point<float>(c, s) * reach);
        line.lineTo(base + juce::Point<float>(c, s) * reach);
        g.strokePath(wobble(line, width, 14.0f), juce::PathStrokeType(width));
    }
}

void PaperKit::speckle(juce::Graphics& g, juce::Rectangle<float> area, int count, juce::Colour colour,
                       float size)
{
    for (int i = 0; i < count; ++i)
    {
        const float x = area.getX() + random.nextFloat() * area.getWidth();
        const float y = area.getY() + random.nextFloat() * area.getHeight();
        // Radii run from 0.4 to 1.4 times size. Just the centres are kept inside the area, so dots
        // near its border can spill over.
        const float r = size * (0.4f + random.nextFloat());
        g.setColour(colour.withMultipliedAlpha(0.4f + 0.6f * random.nextFloat()));
        g.fillEllipse(x - r, y - r * 0.7f, r * 2.0f, r * 1.4f);
    }
}

void PaperKit::grain(juce::Image& image, float amount, float scale)
{
    const int width = image.getWidth();
    const int height = image.getHeight();
    // Both lattices are filled before any pixel is read, and the count of random numbers they use
    // depends on image size and scale.
    const Lattice blotches(width, height, scale * 9.0f, random);
    const Lattice fibres(static_cast<int>(static_cast<float>(width) * 0.35f) + 1,
                         static_cast<int>(static_cast<float>(height) * 1.4f) + 1, scale, random);
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto fx = static_cast<float>(x);
            const auto fy = static_cast<float>(y);
            // Fibres run mostly along the sheet: stretch the fine lattice horizontally.
            const float n = 0.6f * blotches.at(fx, fy) + 0.4f * fibres.at(fx * 0.35f, fy * 1.4f);
            // Few distinct levels keep the pictures small without losing the feel of the sheet.
            const float factor = 1.0f + std::round(n * amount * 48.0f) / 48.0f;
            const juce::Colour c = data.getPixelColour(x, y);
            if (c.getAlpha() == 0)
                continue;
            const auto channel = [factor](juce::uint8 v)
            { return static_cast<juce::uint8>(juce::jlimit(0.0f, 255.0f, static_cast<float>(v) * factor)); };
            data.setPixelColour(
                x, y,
                juce::Colour(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()), c.getAlpha()));
        }
    }
}
} // namespace pomwick::art

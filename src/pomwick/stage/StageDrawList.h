#pragma once

#include "pomwick/stage/StageDraw.h"
#include "pomwick/stage/StageFrame.h"

#include <array>

namespace pomwick::stage
{
// The band's picture slot for a sound object 0..8 (the band itself for 0), or for the sample (-1).
int objectPicture(int object);

// The draws of one frame in painting order, for a drawing surface of a given pixel size: the
// instrument scene's wall, ground and cliff, the nodes by depth with their shadows and paper
// edges, the drawer and slate, the fold strip, header, sketch and chalkboard. Both renderers draw
// from it. Building never allocates: the list has room for the largest frame.
class StageDrawList
{
public:
    static constexpr std::size_t capacity = 160;

    void build(const StageFrame& frame, float width, float height);

    std::size_t size() const { return count; }
    // The same draws for the same surface.
    bool operator==(const StageDrawList& other) const;
    const StageDraw& operator[](std::size_t index) const { return draws[index]; }
    const StageDraw* begin() const { return draws.data(); }
    const StageDraw* end() const { return draws.data() + count; }

    // One vertex as the paper shader takes it: clip-space position before the perspective multiply,
    // texture coordinates and the perspective weight.
    struct Vertex
    {
        float x, y, u, v, w;
    };
    // The two triangles of a draw: top-left, top-right, bottom-left, bottom-left, top-right,
    // bottom-right, for a surface of `width` x `height` pixels (y up in clip space).
    std::array<Vertex, 6> vertices(const StageDraw& draw, float width, float height) const;

    // The fit of the world into the surface: pixel = world * fit + (dx, dy).
    float fit = 1.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    // The visible world.
    float left = 0.0f, top = 0.0f, right = 1200.0f, bottom = 680.0f;
    float frontY = 440.0f;
    float cliffBottom = 704.0f;

private:
    void add(const StageDraw& draw, const StageFrame& frame);
    void addQuad(int texture, const Quad& quad, int surface, StageDraw::Area area, const StageFrame& frame);
    void addRectangle(int texture, juce::Rectangle<float> world, int surface, StageDraw::Area area,
                      float shade, const StageFrame& frame);

    std::array<StageDraw, capacity> draws{};
    std::size_t count = 0;
};
} // namespace pomwick::stage

#pragma once

#include "pomwick/stage/Quad.h"
#include "pomwick/stage/StageTexture.h"

#include <array>

namespace pomwick::stage
{
// One textured draw of a frame, renderer-neutral: the picture slot, the four corners in world
// units (top-left, top-right, bottom-left, bottom-right) with their perspective weights, the part
// of the picture mapped onto them, and the values the paper shader reads.
struct StageDraw
{
    // What kind of surface is drawn; the renderers treat some of them specially.
    enum Surface : int
    {
        plain = 0,
        instrumentFloor = 1, // clipped at the ground's front line
        groundTop = 4,
        cliffFace = 5,
        foldStrip = 6,
        boardShadow = 8,
        groundBackground = 9, // the picture repeats
        wall = 10,            // the picture's border stretches beyond it
    };

    // Which copy of a picture: the picture itself, its blurred drop shadow or its paper edge.
    enum Copy : int
    {
        image = 0,
        dropShadow = 1,
        paperEdge = 2,
    };

    struct Area
    {
        float u = 0.0f, v = 0.0f, width = 1.0f, height = 1.0f;
        bool operator==(const Area&) const = default;
    };

    int texture = nodeTexture;
    std::array<Quad::Point, 4> corners{};
    std::array<float, 4> weights{1.0f, 1.0f, 1.0f, 1.0f};
    Area area{};
    float opacity = 1.0f;
    float shade = 1.0f;
    int copy = image;
    float blur = 0.006f;
    int surface = plain;

    bool operator==(const StageDraw&) const = default;
};
} // namespace pomwick::stage

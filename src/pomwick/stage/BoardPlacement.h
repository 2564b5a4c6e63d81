#pragma once

namespace pomwick::stage
{
// Where the chalkboard lies in the instrument scene.
struct BoardPlacement
{
    float x = 0.0f;
    float y = 0.0f;
    float scale = 0.9f;
    float rotation = 0.0f; // degrees
    float lift = 10.0f;    // towards the viewer: enlarges the board and offsets its shadow
    float shadow = 0.24f;
    float frameOpacity = 1.0f;

    bool operator==(const BoardPlacement&) const = default;
};
} // namespace pomwick::stage

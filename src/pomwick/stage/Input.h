#pragma once

#include "pomwick/stage/BoardPlacement.h"

namespace pomwick::stage
{
// The per-frame drive of the scene, filled by the editor at its presentation rate.
struct Input
{
    float time = 0.0f;
    float energy = 0.0f;
    float lookX = 0.0f;
    float lookY = 0.0f;
    float press = 0.0f;
    float attack = 0.0f;
    float recoil = 0.0f;
    float attention = 0.0f;
    int focus = -1;
    // Sound object on the band: negative the recorded sample, 0 the band itself, 1 clip, 2 ruler,
    // 3 pencil, 4 coin, 5 pen, 6 string, 7 receipt, 8 and above the tape dispenser.
    int object = 0;
    bool reduced = false;
    bool faceLeft = false;
    bool instrumentScene = false;
    float frontY = 440.0f;
    float cliffBottom = 704.0f;
    bool verticalCliff = false;
    int surface = 1; // 0 the chalkboard, otherwise the tilted drawing plane
    BoardPlacement board{};
    int solo = -1;

    bool operator==(const Input&) const = default;
};
} // namespace pomwick::stage

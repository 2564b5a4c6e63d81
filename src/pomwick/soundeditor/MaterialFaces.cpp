/*
 * Supplies the fixed looks of the eight effect kinds as one table, faces, whose glyphs are SVG
 * path strings. Most glyphs are literals shared between model slots, while the flanger's are built
 * by sweepGlyph when the table is initialised. That makes the table's setup run-time work, so
 * static initialisers in other source files must not count on it being ready.
 */
#include "pomwick/soundeditor/MaterialFaces.h"

#include <cmath>
#include <cstdio>

namespace pomwick::ui::material
{
std::string sweepGlyph(bool triangle)
{
    std::string path;
    // Both ends are included, giving 49 points over 48 intervals, so the curve returns to its
    // middle line at p = 1.
    for (int k = 0; k <= 48; ++k)
    {
        const double p = k / 48.0;
        double w = std::sin(2.0 * 3.14159265358979323846 * p);
        // Three straight pieces: up to 1 at p = 0.25, down to -1 at 0.75, and back to 0 at 1.
        if (triangle)
            w = p <= 0.25 ? 4.0 * p : (p <= 0.75 ? 1.0 - 4.0 * (p - 0.25) : -1.0 + 4.0 * (p - 0.75));
        // x runs from 3 to 39 and y from 8.5 to 36.5, the minus sign putting positive values
        // higher; such a point needs far fewer than 64 characters.
        char point[64];
        std::snprintf(point, sizeof point, "%s%.5f %.5f", k == 0 ? "M" : " L", 3.0 + 0.75 * k,
                      22.5 - 14.0 * w);
        path += point;
    }
    return path;
}

namespace
{
// One loop of two cubic curves per stage, four here and eight in the next glyph, followed by the
// straight links between them.
const char* const phaserFour =
    "M14 11 C14 7 6 7 6 11 C6 15 14 15 14 11 M36 11 C36 7 28 7 28 11 C28 15 36 15 36 11 "
    "M36 32 C36 28 28 28 28 32 C28 36 36 36 36 32 M14 32 C14 28 6 28 6 32 C6 36 14 36 "
    "14 32 M14 11 L28 11 M32 15 L32 28 M28 32 L14 32";
const char* const phaserEight =
    "M9 11 C9 8 3 8 3 11 C3 14 9 14 9 11 M19 11 C19 8 13 8 13 11 C13 14 19 14 19 11 M29 11 C29 8 23 8 23 11 "
    "C23 14 29 14 29 11 M39 11 C39 8 33 8 33 11 C33 14 39 14 39 11 M39 32 C39 29 33 29 33 32 C33 35 39 35 39 "
    "32 "
    "M29 32 C29 29 23 29 23 32 C23 35 29 35 29 32 M19 32 C19 29 13 29 13 32 C13 35 19 35 19 32 M9 32 C9 29 3 "
    "29 3 "
    "32 C3 35 9 35 9 32 M9 11 L13 11 M19 11 L23 11 M29 11 L33 11 M36 14 L36 29 M33 32 L29 32 M23 32 L19 32 "
    "M13 32 "
    "L9 32";
const char* const crush = "M3 38 H15 V24 H27 V9 H39";
const char* const room = "M4 39 V6 H38 V39 H4 M10 30 L22 7 L36 30";
const char* const echoes = "M3 39 H40 M6 7 V37 M17 15 V37 M28 23 V37 M38 30 V37";
const char* const pingPong = "M3 22 H40 M6 3 V20 M17 24 V38 M28 11 V20 M38 24 V30";
const char* const squeeze = "M3 37 L10 14 L18 37 L25 23 L33 37 H40 M24 4 V16 M19 11 L24 16 L29 11";
const char* const ceiling = "M3 9 H39 M21 37 V14 M15 21 L21 14 L27 21";
} // namespace

// Each row's kind equals its index, so rows must stay in this order for lookup by kind. Where
// modelCount is 2, the third glyph repeats the first; where it is 0, all three are the same and
// the names are empty, so model indices 0 to 2 each have a path to draw.
const std::array<Face, 8> faces{{
    {0,
     "Saturation",
     "plush_png",
     "#fff1d4",
     0.25f,
     0.17f,
     0.5f,
     "#fff1d4",
     "#bd5871",
     {"M3 2 V42 H41 M7 36 C18 34 24 9 36 7", "M3 2 V42 H41 M7 36 C20 36 23 7 36 7",
      "M3 2 V42 H41 M7 36 H12 L31 7 H36"},
     {"Soft", "Cubic", "Hard clip"},
     3},
    {1,
     "Flanger",
     "metal_png",
     "#955023",
     0.28f,
     0.165f,
     0.43f,
     "#f2cf67",
     "#936527",
     {sweepGlyph(false), sweepGlyph(true), sweepGlyph(false)},
     {"Sine", "Triangle", ""},
     2},
    {2,
     "Phaser",
     "acrylic_png",
     "#634781",
     0.25f,
     0.185f,
     0.5f,
     "#d8c1ed",
     "#9274ae",
     {phaserFour, phaserEight, phaserFour},
     {"4 stages", "8 stages", ""},
     2},
    {3,
     "Bitcrush",
     "rubber_png",
     "#fff1d4",
     0.24f,
     0.175f,
     0.52f,
     "#35579d",
     "#17366e",
     {crush, crush, crush},
     {"", "", ""},
     0},
    {4,
     "Space",
     "ceramic_png",
     "#326a77",
     0.24f,
     0.165f,
     0.52f,
     "#d4e9dc",
     "#73a498",
     {room, room, room},
     {"", "", ""},
     0},
    {5,
     "Delay",
     "cardboard_png",
     "#913e20",
     0.29f,
     0.19f,
     0.42f,
     "#efc28d",
     "#b07443",
     {echoes, pingPong, echoes},
     {"Stereo", "Ping-pong", ""},
     2},
    {6,
     "Compressor",
     "knit_png",
     "#fff1d4",
     0.24f,
     0.18f,
     0.52f,
     "#356e67",
     "#ead5a7",
     {squeeze, squeeze, squeeze},
     {"", "", ""},
     0},
    {7,
     "Limiter",
     "wood_png",
     "#4e453b",
     0.3f,
     0.195f,
     0.4f,
     "#cdae68",
     "#80683e",
     {ceiling, ceiling, ceiling},
     {"", "", ""},
     0},
}};
} // namespace pomwick::ui::material

/*
 * Draws the catalogue's pictures as strokes on a Pen supplied by the caller. Each picture is a
 * function that sends its strokes in a fixed order, mostly through line() and ellipse(), and keeps
 * no state of its own. The table at the end ties each function to a display name, a group and a
 * number, so a caller can pick a row and run its function. Coordinates lie between 0 and 100 on
 * both axes, with y growing downwards. A closed outline repeats its first point, because line()
 * does not join the ends by itself.
 */
#include "pomwick/library/Catalog.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace pomwick::drawings
{
namespace
{
// One stroke through the points x0,y0, x1,y1, ...
void line(Pen& p, std::initializer_list<float> xy)
{
    // Only the first pair starts the stroke, so each call to line() makes one separate stroke. An
    // empty list leaves the pen alone.
    bool first = true;
    // Needs both halves of a pair: with three numbers the second round finds no y and the last
    // number is dropped without notice.
    for (const auto* v = xy.begin(); v + 1 < xy.end(); v += 2)
    {
        if (first)
            p.start(v[0], v[1]);
        else
            p.to(v[0], v[1]);
        first = false;
    }
}

// Takes n first, while the pen takes it last. Integers convert to float silently, so arguments in
// the wrong order still compile.
void ellipse(Pen& p, int n, float cx, float cy, float rx, float ry)
{
    p.ellipse(cx, cy, rx, ry, n);
}

// A point at `radius` around (50, 50), the angle in double precision.
float around(double radius, double angle, bool vertical)
{
    // Cosine gives x and sine gives y. As y grows downwards, radius 45 at -90 degrees gives (50,
    // 5), the top.
    return static_cast<float>(50.0 + radius * (vertical ? std::sin(angle) : std::cos(angle)));
}
} // namespace

// clang-format off
void rubberBand(Pen& p)
{
    ellipse(p, 36, 50, 50, 44, 30);
    ellipse(p, 36, 50, 50, 37, 22);
}

void paperClip(Pen& p)
{
    line(p, {25,81, 12,65, 12,24, 19,12, 32,7, 45,10, 55,20, 55,71, 49,82, 39,85, 29,80, 25,70, 25,27,
             30,22, 37,22, 42,28, 42,68});
}

void ruler(Pen& p)
{
    line(p, {5,25, 95,25, 95,75, 5,75, 5,25});
    for (int i = 0; i < 12; ++i)
    {
        // Twelve marks from x = 12 to 12 + 6.5 * 11 = 83.5, inside the edges at 5 and 95. Marks 0,
        // 3, 6 and 9 reach down to 52, the others to 43.
        const float x = 12.0f + 6.5f * static_cast<float>(i);
        line(p, {x, 25.0f, x, i % 3 == 0 ? 52.0f : 43.0f});
    }
}

void pencil(Pen& p)
{
    // After closing at 3,51 the stroke runs back over the edge to 17,33 and down to 17,67, which
    // marks off the tip without a new stroke.
    line(p, {3,51, 17,33, 83,33, 94,38, 96,60, 83,67, 17,67, 3,51, 17,33, 17,67});
    line(p, {22,44, 79,44, 79,57, 22,57});
    line(p, {83,33, 83,67});
}

void coin(Pen& p)
{
    ellipse(p, 36, 50, 50, 40, 40);
    ellipse(p, 36, 50, 50, 33, 33);
    // The numeral is a single stroke: its foot goes left to 39 and then back over itself to 62.
    line(p, {39,39, 50,29, 50,70, 39,70, 62,70});
}

void pen(Pen& p)
{
    line(p, {4,50, 18,36, 79,36, 88,40, 88,60, 79,64, 18,64, 4,50});
    line(p, {79,36, 79,64});
    line(p, {90,44, 96,44, 96,55, 90,55});
    line(p, {31,37, 31,29, 67,29, 70,41});
}

void string(Pen& p)
{
    line(p, {4,77, 15,83, 25,78, 34,57, 42,20, 51,10, 63,10, 75,25, 85,52, 80,73, 65,77, 49,62, 35,41,
             23,35, 13,42, 13,55, 29,69, 53,82, 74,75, 87,58, 96,56});
}

void receipt(Pen& p)
{
    // The torn edges alternate between 10 and 15 at the top and between 89 and 84 at the bottom.
    line(p, {22,10, 29,15, 36,10, 43,15, 50,10, 57,15, 64,10, 78,15, 78,89, 71,84, 64,89, 57,84, 50,89,
             43,84, 36,89, 22,84, 22,10});
    line(p, {32,28, 64,28});
    line(p, {32,40, 66,40});
    line(p, {32,52, 59,52});
    line(p, {32,67, 66,67});
    for (int i = 0; i < 7; ++i)
    {
        // Seven bars, 4 apart, from x = 34 to 58, below the last printed line at y = 67.
        const float x = 34.0f + 4.0f * static_cast<float>(i);
        line(p, {x, 73.0f, x, 80.0f});
    }
}

void tape(Pen& p)
{
    line(p, {6,80, 6,34, 12,18, 28,10, 44,11, 57,24, 60,49, 78,36, 82,24, 95,24, 95,82, 6,80});
    ellipse(p, 36, 32, 34, 20, 23);
    ellipse(p, 36, 32, 34, 10, 12);
    line(p, {45,16, 84,24, 84,32, 52,28});
    // The teeth stand on the outline's top edge, which runs from 82,24 to 95,24.
    line(p, {82,24, 85,20, 88,24, 91,20, 95,24});
}

void dog(Pen& p)
{
    line(p, {25,30, 11,15, 9,48, 22,58, 28,76, 42,85, 64,85, 79,73, 83,53, 94,42, 91,15, 76,29});
    // Closes the head: the outline above is left open between 25,30 and 76,29, so moving either
    // end means changing both strokes.
    line(p, {25,30, 36,23, 65,23, 76,29});
    ellipse(p, 12, 36, 46, 3, 4);
    ellipse(p, 12, 66, 46, 3, 4);
    line(p, {42,59, 59,59, 51,67, 42,59});
    line(p, {51,67, 51,75, 43,78});
    line(p, {51,75, 61,78});
}

void cat(Pen& p)
{
    line(p, {17,49, 14,12, 36,28, 65,28, 87,12, 84,54, 79,75, 66,87, 35,87, 21,73, 17,49});
    ellipse(p, 12, 35, 49, 3, 5);
    ellipse(p, 12, 66, 49, 3, 5);
    line(p, {44,63, 57,63, 50,69, 44,63});
    // Both halves of the mouth start at 50,69, the lowest point of the nose.
    line(p, {50,69, 43,75, 36,72});
    line(p, {50,69, 57,75, 65,72});
    line(p, {32,64, 5,59});
    line(p, {32,70, 4,74});
    line(p, {69,64, 96,59});
    line(p, {69,70, 96,74});
}

void shark(Pen& p)
{
    line(p, {4,50, 18,34, 43,28, 52,5, 61,28, 78,37, 94,18, 87,51, 95,76, 78,66, 64,73, 48,72, 43,91,
             34,70, 15,65, 4,50});
    ellipse(p, 10, 21, 44, 2, 3);
    line(p, {7,53, 28,57, 17,65});
    line(p, {30,42, 34,53});
    line(p, {37,40, 41,52});
}

// From here on the plain name pomwick means this function inside the namespace, while pomwick::
// still names the namespace.
void pomwick(Pen& p)
{
    line(p, {40,29, 33,17, 38,9, 47,18, 51,6, 59,9, 58,22, 67,16, 71,24, 63,30, 71,40, 70,56, 80,48,
             88,35, 89,60, 98,52, 91,76, 72,85, 41,85, 26,72, 24,52, 14,43, 28,39, 40,29});
    ellipse(p, 10, 46, 42, 2, 3);
    ellipse(p, 20, 56, 67, 13, 10);
    line(p, {42,85, 39,95, 32,95});
    line(p, {62,85, 64,95, 72,95});
}

void fish(Pen& p)
{
    ellipse(p, 36, 57, 50, 35, 26);
    // The body's left edge is at 57 - 35 = 22, so the open ends of the tail, at x = 24, lie just
    // inside it.
    line(p, {24,46, 5,23, 8,75, 24,54});
    ellipse(p, 12, 76, 45, 3, 4);
    line(p, {50,27, 61,12, 71,28});
    line(p, {51,50, 39,63, 60,59});
}

void snail(Pen& p)
{
    ellipse(p, 36, 42, 47, 27, 29);
    line(p, {47,45, 45,35, 35,34, 29,43, 32,53, 44,58, 56,52, 60,39});
    line(p, {10,78, 23,68, 62,69, 77,55, 88,56, 91,70, 83,80, 10,78});
    // The stalks stop where the eyes begin: 35 + 3 = 38 for this one and 34 + 3 = 37 for the next.
    line(p, {79,57, 76,38});
    line(p, {87,56, 92,37});
    ellipse(p, 12, 76, 35, 3, 3);
    ellipse(p, 12, 92, 34, 3, 3);
}

void butterfly(Pen& p)
{
    // The wings stay open between x = 49 and 51; the body, 4 to either side of 50, covers the gap.
    line(p, {49,44, 30,9, 12,15, 8,37, 28,53, 12,63, 20,87, 42,78, 50,58, 59,80, 80,87, 92,65, 72,54,
             91,36, 86,14, 70,9, 51,44});
    ellipse(p, 20, 50, 54, 4, 25);
    line(p, {48,30, 39,19});
    line(p, {52,30, 62,18});
}

void octopus(Pen& p)
{
    line(p, {20,55, 19,31, 29,13, 49,6, 71,14, 80,33, 78,55, 91,66, 96,80, 88,89, 78,86, 66,64, 69,89,
             59,95, 50,90, 48,67, 40,92, 29,95, 22,87, 31,65, 15,85, 5,80, 5,70, 20,55});
    ellipse(p, 12, 37, 36, 3, 5);
    ellipse(p, 12, 62, 36, 3, 5);
    line(p, {43,49, 50,53, 58,48});
}

void frog(Pen& p)
{
    ellipse(p, 36, 50, 57, 35, 29);
    // The eyes sit 22 to either side of x = 50, and the pupils below reuse their centres, so each
    // pair moves together.
    ellipse(p, 36, 28, 29, 14, 16);
    ellipse(p, 36, 72, 29, 14, 16);
    ellipse(p, 12, 28, 29, 4, 6);
    ellipse(p, 12, 72, 29, 4, 6);
    line(p, {24,58, 36,69, 64,69, 77,58});
    line(p, {20,68, 5,85, 29,89});
    line(p, {79,68, 95,85, 72,89});
}

void burrito(Pen& p)
{
    line(p, {17,20, 29,9, 65,13, 87,27, 90,45, 78,75, 65,92, 48,94, 31,86, 14,39, 17,20});
    // Both folds start on corners of the outline, 14,39 here and 31,86 in the next stroke.
    line(p, {14,39, 62,68, 78,75});
    line(p, {31,86, 43,59, 86,28});
    line(p, {24,21, 31,28, 37,18, 43,31, 51,21, 58,34, 65,24, 77,32});
}

void soda(Pen& p)
{
    ellipse(p, 24, 50, 16, 25, 8);
    // Open at the top, because the rim closes it: 50 - 25 = 25 and 50 + 25 = 75 are the x values
    // where the sides begin and end.
    line(p, {25,16, 22,81, 29,90, 70,90, 78,81, 75,16});
    ellipse(p, 24, 50, 82, 27, 9);
    ellipse(p, 12, 50, 16, 9, 3);
    line(p, {35,36, 60,30, 48,50, 65,61, 37,70});
}

void pizza(Pen& p)
{
    line(p, {9,22, 51,92, 93,23, 78,10, 57,5, 34,8, 9,22});
    line(p, {14,31, 34,18, 56,16, 77,20, 88,32});
    ellipse(p, 14, 39, 36, 6, 6);
    ellipse(p, 14, 59, 49, 7, 7);
    ellipse(p, 12, 49, 70, 5, 5);
}

void taco(Pen& p)
{
    line(p, {8,80, 9,48, 21,23, 43,10, 67,15, 84,32, 93,77, 8,80});
    // The lower fold shares its ends, 8,80 and 93,77, with the outline.
    line(p, {8,80, 28,69, 50,67, 73,73, 93,77});
    line(p, {14,43, 21,35, 29,44, 36,31, 43,42, 52,29, 61,42, 69,33, 80,45, 86,43});
}

void donut(Pen& p)
{
    ellipse(p, 36, 50, 50, 42, 37);
    ellipse(p, 36, 50, 50, 16, 13);
    line(p, {10,38, 21,43, 31,35, 39,40, 50,31, 62,39, 74,32, 87,40});
    line(p, {24,58, 28,65});
    line(p, {66,57, 72,62});
    line(p, {54,74, 58,69});
}

void banana(Pen& p)
{
    line(p, {16,12, 19,36, 33,57, 53,67, 76,63, 90,45, 85,66, 71,83, 49,89, 27,80, 12,62, 5,37, 9,14,
             16,12});
    line(p, {17,21, 25,52, 43,74, 65,78, 83,60});
}

void iceCream(Pen& p)
{
    line(p, {26,47, 51,96, 76,47, 26,47});
    line(p, {35,60, 62,76});
    line(p, {62,60, 43,79});
    // The scoop is left open at the bottom, where the cone's rim at y = 47 closes it.
    line(p, {24,47, 12,39, 14,26, 25,20, 24,10, 38,5, 51,12, 63,5, 77,10, 77,22, 88,28, 87,41, 76,47});
}

void burger(Pen& p)
{
    line(p, {8,41, 12,24, 28,10, 50,7, 74,13, 88,28, 92,41, 8,41});
    line(p, {8,51, 23,47, 34,56, 47,49, 64,56, 76,48, 92,53, 92,66, 8,66, 8,51});
    line(p, {10,75, 90,75, 84,88, 19,88, 10,75});
    line(p, {29,22, 32,28});
    line(p, {54,16, 52,24});
    line(p, {72,25, 76,29});
}

void avocado(Pen& p)
{
    line(p, {37,11, 50,5, 63,12, 68,31, 84,53, 88,74, 78,90, 50,96, 24,89, 13,73, 17,51, 32,30, 37,11});
    ellipse(p, 36, 50, 65, 22, 23);
}

void toast(Pen& p)
{
    line(p, {17,88, 17,39, 7,30, 8,18, 24,7, 50,4, 78,10, 92,22, 91,34, 81,41, 81,88, 17,88});
    line(p, {27,77, 27,36, 19,27, 31,18, 52,17, 76,26, 70,38, 70,77, 27,77});
}

void car(Pen& p)
{
    line(p, {5,70, 5,48, 24,44, 37,19, 64,19, 80,43, 95,48, 96,70, 82,70});
    // The underside is broken at the wheels, which span x = 18 to 38 and 63 to 83. This piece
    // fills 37 to 63; the body stroke and the next one cover the outer ends. Moving a wheel means
    // moving these ends too.
    line(p, {63,70, 37,70});
    line(p, {19,70, 5,70});
    ellipse(p, 24, 28, 70, 10, 14);
    ellipse(p, 24, 73, 70, 10, 14);
    line(p, {29,43, 40,26, 60,26, 73,43, 29,43});
    line(p, {51,26, 51,43});
}

void shoe(Pen& p)
{
    line(p, {7,78, 7,47, 24,48, 31,23, 43,19, 52,39, 64,52, 87,58, 96,69, 95,82, 7,82, 7,78});
    line(p, {8,72, 94,72});
    line(p, {38,40, 54,38});
    line(p, {44,48, 62,45});
    line(p, {52,55, 70,52});
}

void monaLisa(Pen& p)
{
    line(p, {8,5, 92,5, 92,95, 8,95, 8,5});
    line(p, {23,84, 23,37, 29,17, 46,12, 64,18, 75,38, 77,86});
    ellipse(p, 36, 49, 36, 16, 22);
    line(p, {28,82, 33,65, 45,59, 60,62, 71,82});
    line(p, {35,30, 42,29});
    line(p, {55,29, 63,31});
    line(p, {50,32, 47,43, 52,44});
    line(p, {42,49, 50,51, 59,48});
    line(p, {30,74, 59,82, 69,75, 41,72, 34,80});
}

void rocket(Pen& p)
{
    line(p, {30,69, 28,36, 38,13, 50,3, 63,14, 73,37, 70,69, 30,69});
    ellipse(p, 24, 50, 35, 12, 13);
    line(p, {29,49, 12,70, 12,87, 31,74});
    line(p, {72,49, 88,70, 88,87, 69,74});
    // The flame hangs free of the hull: it starts and ends at y = 74, below the base at 69.
    line(p, {38,74, 40,91, 49,82, 57,96, 64,74});
}

void ufo(Pen& p)
{
    ellipse(p, 36, 50, 60, 44, 19);
    line(p, {26,44, 31,23, 49,14, 68,24, 75,45});
    ellipse(p, 24, 50, 54, 23, 8);
    ellipse(p, 12, 22, 61, 3, 3);
    ellipse(p, 12, 50, 69, 3, 3);
    ellipse(p, 12, 78, 61, 3, 3);
    line(p, {31,81, 23,96});
    line(p, {69,81, 77,96});
}

void robot(Pen& p)
{
    line(p, {23,16, 77,16, 77,57, 23,57, 23,16});
    ellipse(p, 14, 37, 33, 6, 6);
    ellipse(p, 14, 63, 33, 6, 6);
    line(p, {36,47, 65,47});
    // The antenna ends at y = 7, the lower edge of the ball at 4 + 3.
    line(p, {50,16, 50,7});
    ellipse(p, 12, 50, 4, 3, 3);
    line(p, {29,64, 71,64, 71,86, 29,86, 29,64});
    line(p, {29,70, 12,62, 8,72});
    line(p, {71,70, 89,62, 92,72});
    line(p, {38,86, 38,96});
    line(p, {62,86, 62,96});
}

void camera(Pen& p)
{
    line(p, {8,31, 29,31, 35,17, 62,17, 70,31, 93,31, 93,82, 8,82, 8,31});
    ellipse(p, 32, 51, 56, 22, 22);
    ellipse(p, 24, 51, 56, 15, 15);
    // Open below, because its ends rest on the camera's top edge at y = 31.
    line(p, {13,25, 24,25, 24,31});
}

void headphones(Pen& p)
{
    line(p, {15,66, 14,35, 25,13, 49,4, 74,13, 86,35, 85,66});
    line(p, {24,57, 23,36, 32,21, 50,15, 68,22, 77,38, 76,57});
    line(p, {12,49, 29,49, 29,88, 12,88, 7,77, 7,61, 12,49});
    // The mirror image of the left cup: each x is 100 minus its partner, so 29 becomes 71, and the
    // y values are the same.
    line(p, {88,49, 71,49, 71,88, 88,88, 93,77, 93,61, 88,49});
}

void bicycle(Pen& p)
{
    ellipse(p, 36, 23, 69, 19, 24);
    ellipse(p, 36, 78, 69, 19, 24);
    // One stroke for the whole frame. It starts at the rear wheel's centre, 23,69, returns there
    // once, passes the front centre, 78,69, and ends at the handlebar.
    line(p, {23,69, 39,34, 56,69, 23,69, 60,37, 78,69, 67,21, 80,17});
    line(p, {33,31, 46,31});
    line(p, {56,69, 64,76});
}

void flower(Pen& p)
{
    // Six petals on a circle of radius 21 around the heart, from 0 degrees in steps of 60.
    constexpr float petals[6][2] = {{71.0f, 36.0f},       {60.5f, 54.186535f}, {39.5f, 54.186535f},
                                    {29.0f, 36.0f},       {39.5f, 17.813465f}, {60.5f, 17.813465f}};
    // The second petal, at 60 degrees, lies at 50 + 21 * 0.5 = 60.5 and 36 + 21 * 0.866 = 54.19.
    // The centres are worked out for a heart at 50,36, so moving the heart means recomputing them
    // all. Neighbours are 21 apart and therefore overlap.
    for (const auto& c : petals)
        ellipse(p, 20, c[0], c[1], 12, 13);
    ellipse(p, 20, 50, 36, 10, 11);
    line(p, {50,63, 50,94});
    line(p, {50,82, 29,66, 25,81, 50,90});
}

void cactus(Pen& p)
{
    // The trunk stays open at the ground, between 39,95 and 61,95.
    line(p, {39,95, 39,59, 17,59, 8,49, 8,25, 19,25, 19,43, 39,43, 39,15, 45,6, 54,6, 61,15, 61,58,
             80,58, 80,37, 91,37, 91,65, 81,76, 61,76, 61,95});
}

void tree(Pen& p)
{
    line(p, {40,94, 42,63, 16,61, 8,48, 12,32, 26,25, 24,14, 39,5, 55,9, 66,5, 80,17, 77,29, 92,38,
             89,56, 66,65, 62,94, 40,94});
    line(p, {45,64, 35,44});
    line(p, {56,64, 69,45});
}

void mountain(Pen& p)
{
    line(p, {4,88, 37,13, 59,57, 74,29, 96,88, 4,88});
    // The snow line starts on the left slope, which passes x = 25 at about y = 40.
    line(p, {25,40, 36,48, 45,34});
    line(p, {64,51, 74,57, 81,49});
}

void cloud(Pen& p)
{
    line(p, {19,72, 7,65, 5,50, 15,39, 29,40, 29,23, 43,15, 57,22, 61,35, 74,30, 88,39, 89,52, 98,59,
             94,73, 79,79, 20,79, 19,72});
}

void sun(Pen& p)
{
    ellipse(p, 32, 50, 50, 23, 25);
    for (int k = 0; k < 10; ++k)
    {
        // Ten rays, 36 degrees apart. The first points right, from 82,50 to 96,50, clear of the
        // disc's edge at 73.
        const double a = 2.0 * k * std::numbers::pi / 10.0;
        line(p, {around(32, a, false), around(32, a, true), around(46, a, false), around(46, a, true)});
    }
}

void moon(Pen& p)
{
    line(p, {66,8, 43,10, 24,25, 15,47, 20,71, 37,88, 59,92, 80,81, 57,79, 42,64, 37,45, 43,25, 66,8});
}

void planet(Pen& p)
{
    ellipse(p, 36, 50, 50, 28, 33);
    // The ring is open: it starts on the planet's left edge, 50 - 28 = 22, and ends at x = 78, so
    // no line crosses the disc behind it.
    line(p, {22,52, 6,66, 6,76, 24,76, 56,63, 85,41, 96,27, 91,23, 78,25});
    line(p, {26,63, 49,54, 75,36});
}

void lightning(Pen& p)
{
    line(p, {55,4, 21,56, 46,56, 37,97, 83,35, 57,35, 67,4, 55,4});
}

void heart(Pen& p)
{
    line(p, {50,91, 13,55, 7,36, 12,17, 28,9, 42,14, 50,26, 59,14, 73,9, 89,16, 94,35, 86,55, 50,91});
}

void star(Pen& p)
{
    // Ten corners from the top, every 36 degrees, alternating the outer and inner radius.
    p.start(50.0f, 5.0f);
    // Corner 0 is the start point above, so the loop adds the other nine.
    for (int k = 1; k < 10; ++k)
    {
        const double r = k % 2 == 0 ? 45.0 : 18.0;
        // The first corner turns the angle to -54 degrees; with the inner radius 18 it falls at
        // about 60.6, 35.4.
        const double a = (-90.0 + 36.0 * k) * std::numbers::pi / 180.0;
        p.to(around(r, a, false), around(r, a, true));
    }
    // The same literals as the start, so the outline closes exactly, without rounding.
    p.to(50.0f, 5.0f);
}

void smiley(Pen& p)
{
    ellipse(p, 36, 50, 50, 40, 40);
    ellipse(p, 12, 35, 38, 3, 6);
    ellipse(p, 12, 65, 38, 3, 6);
    line(p, {25,58, 34,69, 49,74, 65,70, 77,59});
}

void music(Pen& p)
{
    ellipse(p, 24, 33, 79, 13, 10);
    // The stem rises from the right edge of the first note head, 33 + 13 = 46, and comes down at
    // 71 + 13 = 84 for the second.
    line(p, {46,79, 46,13, 84,5, 84,70});
    ellipse(p, 24, 71, 72, 13, 10);
    line(p, {46,26, 84,18});
}

void infinity(Pen& p)
{
    // The stroke passes 50,50 at its start, middle and end, which makes the crossing and closes
    // both loops.
    line(p, {50,50, 33,21, 16,19, 6,35, 6,57, 20,75, 34,71, 50,50, 66,24, 82,20, 94,35, 95,57, 83,75,
             68,72, 50,50});
}

void spiral(Pen& p)
{
    for (int i = 0; i < 120; ++i)
    {
        // The last point has angle 0.16 * 119 = 19.04, about three turns, and radius 2 + 0.34 *
        // 119 = 42.46, so the curve stays inside the square. Neighbouring turns lie about 13
        // apart.
        const float a = 0.16f * static_cast<float>(i);
        const float r = 2.0f + 0.34f * static_cast<float>(i);
        const float x = 50.0f + r * std::cos(a);
        const float y = 50.0f + r * std::sin(a);
        if (i == 0)
            p.start(x, y);
        else
            p.to(x, y);
    }
}

void crown(Pen& p)
{
    line(p, {17,79, 8,23, 32,46, 50,9, 68,46, 93,23, 83,79, 17,79});
    line(p, {20,67, 80,67});
}

void diamond(Pen& p)
{
    // Once closed at 5,32, the same stroke goes on across to 95,32 and draws the widest line.
    line(p, {5,32, 25,9, 75,9, 95,32, 50,94, 5,32, 95,32});
    line(p, {25,9, 36,32, 50,94, 64,32, 75,9});
}

// Rows of one group stand together and should stay so when one is added. The size comes from
// catalogSize, which has to change with the rows: one too many does not compile, one too few
// leaves a blank row at the end. Display names are separate from function names, as "Flying
// Saucer" with ufo shows.
const std::array<CatalogRow, catalogSize> catalog{{
    {"Rubber Band", "Drawer objects", 2.8f, rubberBand},
    {"Paper Clip", "Drawer objects", 0.8f, paperClip},
    {"Ruler", "Drawer objects", 3.6f, ruler},
    {"Pencil", "Drawer objects", 3.4f, pencil},
    {"Coin", "Drawer objects", 1.0f, coin},
    {"Pen", "Drawer objects", 3.5f, pen},
    {"String", "Drawer objects", 1.9f, string},
    {"Receipt Paper", "Drawer objects", 0.8f, receipt},
    {"Tape Dispenser", "Drawer objects", 1.6f, tape},
    {"Dog", "Animals", 1.1f, dog},
    {"Cat", "Animals", 1.1f, cat},
    {"Shark", "Animals", 2.2f, shark},
    {"Pomwick", "Animals", 1.2f, pomwick},
    {"Fish", "Animals", 1.8f, fish},
    {"Snail", "Animals", 1.5f, snail},
    {"Butterfly", "Animals", 1.3f, butterfly},
    {"Octopus", "Animals", 1.2f, octopus},
    {"Frog", "Animals", 1.3f, frog},
    {"Burrito", "Food and drink", 0.9f, burrito},
    {"Soda Can", "Food and drink", 0.75f, soda},
    {"Pizza", "Food and drink", 1.2f, pizza},
    {"Taco", "Food and drink", 1.8f, taco},
    {"Donut", "Food and drink", 1.2f, donut},
    {"Banana", "Food and drink", 1.2f, banana},
    {"Ice Cream", "Food and drink", 0.8f, iceCream},
    {"Burger", "Food and drink", 1.3f, burger},
    {"Avocado", "Food and drink", 0.8f, avocado},
    {"Toast", "Food and drink", 1.0f, toast},
    {"Car", "Odd bits", 2.2f, car},
    {"Shoe", "Odd bits", 1.9f, shoe},
    {"Mona Lisa", "Odd bits", 0.8f, monaLisa},
    {"Rocket", "Odd bits", 0.85f, rocket},
    {"Flying Saucer", "Odd bits", 1.8f, ufo},
    {"Robot", "Odd bits", 0.9f, robot},
    {"Camera", "Odd bits", 1.5f, camera},
    {"Headphones", "Odd bits", 1.1f, headphones},
    {"Bicycle", "Odd bits", 1.8f, bicycle},
    {"Flower", "Outside", 0.9f, flower},
    {"Cactus", "Outside", 0.9f, cactus},
    {"Tree", "Outside", 1.1f, tree},
    {"Mountain", "Outside", 1.9f, mountain},
    {"Cloud", "Outside", 1.8f, cloud},
    {"Sun", "Outside", 1.0f, sun},
    {"Moon", "Outside", 0.8f, moon},
    {"Planet", "Outside", 1.6f, planet},
    {"Lightning", "Outside", 0.7f, lightning},
    {"Heart", "Marks", 1.1f, heart},
    {"Star", "Marks", 1.0f, star},
    {"Smiley", "Marks", 1.0f, smiley},
    {"Music Note", "Marks", 0.9f, music},
    {"Infinity", "Marks", 2.0f, infinity},
    {"Spiral", "Marks", 1.0f, spiral},
    {"Crown", "Marks", 1.4f, crown},
    {"Diamond", "Marks", 1.3f, diamond},
}};
// clang-format on
} // namespace pomwick::drawings

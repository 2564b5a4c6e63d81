#include "pomwick/library/ScaleSnap.h"

#include <gtest/gtest.h>

using pomwick::Sketch;

TEST(ScaleSnap, MovesHeightsToTheNearestSemitoneOfTheScaleLowerOnATie)
{
    struct Case
    {
        int scale;
        float semitones; // above the middle
        int expected;
    };
    const Case cases[] = {
        // Ties are set where the height is exact (multiples of 3 semitones), and the Major case at 1.
        {0, 0.0f, 0},   {0, 1.0f, 0}, // Major: 1 is as far from 0 as from 2
        {0, 3.0f, 2},   {0, 6.0f, 5},     {0, 10.0f, 9},  {0, -1.0f, -1}, {0, -1.4f, -1},
        {0, 12.0f, 12}, {0, -12.0f, -12}, {0, 11.6f, 12}, {1, 3.0f, 3},   {1, -3.0f, -4},
        {1, 6.0f, 5},   {1, 9.0f, 8},     {1, -2.0f, -2},                 // Minor
        {2, 1.2f, 1},   {2, 1.5f, 1},     {2, -6.6f, -7}, {2, 13.0f, 12}, // Chromatic
    };
    for (const auto& c : cases)
    {
        Sketch s;
        s.count = 1;
        s.points[0].y = 0.5f - c.semitones / 24.0f;
        pomwick::drawings::snapToScale(s, c.scale);
        EXPECT_FLOAT_EQ(s.points[0].y, 0.5f - static_cast<float>(c.expected) / 24.0f)
            << "scale " << c.scale << " at " << c.semitones;
    }
}

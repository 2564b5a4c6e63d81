#include "pomwick/library/StartingPoints.h"

namespace pomwick::presets
{
// clang-format off
const std::array<Definition, factoryRowCount> factory{{
    {"pocket-pluck", "Pocket Pluck", "Plucks",
     "Play C2-C5. Recorded rubber-band strike with a tuned wave; short notes, held notes or chords.",
     0, 43, false, 0, 0.0f, 1.0f, false, false, false,
     4.0f, 90.0f, 160.0f, 0.93f, 120.0f, 1.0f, 0.0f, 2.0f, true, 0.35f, false, 0.25f, 0,
     sound::defaults},
}};
// clang-format on

Sketch sketch(const Definition& d)
{
    Sketch s;
    s.doubleSpeed = d.doubleSpeed;
    s.reverse = d.reverse;
    s.jitter = d.jitter;
    s.seed = startingPointSeed;

    const float a = d.positionA;
    const float b = d.positionB;
    constexpr float h = 0.20833334f; // five semitones above the middle of the sketch
    const auto add = [&s](float x, float y, bool start)
    {
        s.points[s.count] = {x, y, start};
        ++s.count;
    };
    switch (d.shape)
    {
    case 1:
        add(a, 0.5f, false);
        add(a, 0.5f, false);
        break;
    case 2:
        add(a, 0.5f, false);
        add(b, 0.5f, false);
        break;
    case 3:
        add(a, 0.5f, false);
        add(b, 0.5f, false);
        add(a, 0.5f, false);
        break;
    case 4:
        for (const float y : {0.5f, h, 0.0f, h})
        {
            add(a, y, true);
            add(a, y, false);
        }
        break;
    case 5:
        for (int i = 0; i < 4; ++i)
        {
            add(a, 0.5f, true);
            add(b, 0.5f, false);
        }
        break;
    case 6:
        add(a, 0.75f, false);
        add(b, 0.2f, false);
        add(a, 0.8f, false);
        add(b, 0.15f, false);
        add(a, 0.5f, false);
        break;
    default:
        break;
    }
    return s;
}
} // namespace pomwick::presets

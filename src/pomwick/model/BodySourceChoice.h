#pragma once

#include <array>
#include <cmath>
#include <optional>

namespace pomwick
{
// One Wave-source choice: the values of the seven Wave-source parameters "bodyWave",
// "bodySourceRevision", "bodyExtendedBandwidth", "bodyClassicSource", "bodySourceFamily",
// "bodyNoiseColor" and "bodyBrownNoise". Item ids 1..17 name the choices a picker shows.
struct BodySourceChoice
{
    int wave = 0;
    int revision = 0;
    bool extendedBandwidth = false;
    int classicSource = 0;
    int sourceFamily = 0;
    int noiseColour = 0;
    bool brownNoise = false;

    bool operator==(const BodySourceChoice&) const = default;

    struct Item
    {
        int id;
        const char* label;
    };

    static constexpr int firstItemId = 1;
    static constexpr int lastItemId = 17;

    // The nine choices a picker offers, in order.
    static constexpr std::array<Item, 9> pickerItems()
    {
        return {{{1, "Follow preset"},
                 {3, "Sine"},
                 {13, "Triangle"},
                 {11, "Saw"},
                 {12, "Square"},
                 {14, "Pulse"},
                 {15, "White noise"},
                 {16, "Pink noise"},
                 {17, "Brown noise"}}};
    }

    // The caption of a choice that older sounds use but no picker offers; null for the others.
    static constexpr const char* legacyCaption(int itemId)
    {
        switch (itemId)
        {
        case 2:
            return "Pocket Keys";
        case 4:
            return "Legacy Saw";
        case 5:
            return "Legacy Square";
        case 6:
            return "Felt";
        case 7:
            return "Tines";
        case 8:
            return "Reed";
        case 9:
            return "Earlier Saw";
        case 10:
            return "Earlier Square";
        default:
            return nullptr;
        }
    }

    // The choice of an item id; empty outside 1..17.
    static constexpr std::optional<BodySourceChoice> forItem(int itemId)
    {
        BodySourceChoice c;
        if (itemId >= 1 && itemId <= 8)
            c.wave = itemId - 1;
        else if (itemId == 9 || itemId == 10)
        {
            c.wave = itemId - 6;
            c.revision = 1;
        }
        else if (itemId == 11 || itemId == 12)
        {
            c.wave = itemId - 8;
            c.revision = 1;
            c.extendedBandwidth = true;
        }
        else if (itemId == 13)
            c.classicSource = 1;
        else if (itemId == 14)
            c.sourceFamily = 1;
        else if (itemId >= 15 && itemId <= 17)
        {
            c.sourceFamily = 2;
            c.noiseColour = itemId == 16 ? 1 : 0;
            c.brownNoise = itemId == 17;
        }
        else
            return std::nullopt;
        return c;
    }

    // The item id that shows a sound's parameter values (real units); the first matching rule wins.
    static int itemFor(float wave, float revision, float extendedBandwidth, float classicSource,
                       float sourceFamily, float noiseColour, float brownNoise)
    {
        const auto rounded = [](float v) { return static_cast<int>(std::lround(v)); };
        if (brownNoise > 0.5f)
            return 17;
        if (rounded(sourceFamily) == 2)
            return rounded(noiseColour) == 1 ? 16 : 15;
        if (rounded(sourceFamily) == 1)
            return 14;
        if (rounded(classicSource) == 1)
            return 13;
        const int w = rounded(wave);
        if ((w == 3 || w == 4) && extendedBandwidth > 0.5f)
            return w + 8;
        if ((w == 3 || w == 4) && rounded(revision) == 1)
            return w + 6;
        return w + 1;
    }
};
} // namespace pomwick

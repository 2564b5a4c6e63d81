#pragma once

#include <array>

namespace pomwick::ui
{
// The text roles of the paper look. Every role but 17..19 is the handwriting face.
struct PaperMetrics
{
    enum class Text : int
    {
        display = 0,
        headline = 1,
        title = 2,
        heading = 3,
        subheading = 4,
        emphasis = 5,
        body = 6,
        label = 7,
        caption = 8,
        button = 9,
        value = 10,
        valueLarge = 11,
        banner = 12,
        bannerLarge = 13,
        small = 14,
        field = 15,
        fieldLarge = 16,
        boardPrint = 17,
        smallPrint = 18,
        notePrint = 19,
        readout = 20,
    };

    static constexpr int textRoleCount = 21;

    // Heights of roles 0..19; role 20 is 13 without a table entry.
    static constexpr std::array<float, 20> heights{51.0f, 28.0f, 20.0f, 19.0f, 18.0f, 16.0f, 15.0f,
                                                   13.0f, 11.5f, 17.0f, 14.0f, 20.0f, 26.0f, 29.0f,
                                                   10.0f, 14.0f, 21.0f, 9.0f,  10.0f, 11.0f};
};
} // namespace pomwick::ui

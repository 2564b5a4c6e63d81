#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pomwick::ui::material
{
// One effect material: the picture the card wears, where its family label sits, the colours of its
// ink and switch, and the line glyphs and names of its models.
struct Face
{
    std::uint64_t kind = 0;
    const char* label = "";
    const char* image = "";
    const char* ink = "";
    float labelX = 0.0f, labelY = 0.0f, labelWidth = 0.0f;
    const char* face = "";
    const char* edge = "";
    // SVG path data in a 42 x 42 box, one per model index.
    std::array<std::string, 3> glyphs;
    std::array<const char*, 3> models{"", "", ""};
    int modelCount = 0;
};

// By module kind: plush, metal, acrylic, rubber, ceramic, cardboard, knit, wood.
extern const std::array<Face, 8> faces;

// The flanger's sweep drawn as a 49-point polyline: a sine, or a triangle.
std::string sweepGlyph(bool triangle);
} // namespace pomwick::ui::material

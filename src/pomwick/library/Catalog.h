#pragma once

#include "pomwick/library/Pen.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace pomwick::drawings
{
// One code-drawn picture: its pen draws it into the 0..100 picture box; `aspect` is the width over
// the height it should have on screen.
struct CatalogRow
{
    std::string_view name;
    std::string_view group; // the sketch menu's submenu title, character for character
    float aspect;
    void (*pen)(Pen&);
};

inline constexpr std::size_t catalogSize = 54;

// Rows 0..8 are the drawer objects in the drawer's order, so drawer item i draws as row i.
extern const std::array<CatalogRow, catalogSize> catalog;

void rubberBand(Pen&);
void paperClip(Pen&);
void ruler(Pen&);
void pencil(Pen&);
void coin(Pen&);
void pen(Pen&);
void string(Pen&);
void receipt(Pen&);
void tape(Pen&);
void dog(Pen&);
void cat(Pen&);
void shark(Pen&);
void pomwick(Pen&);
void fish(Pen&);
void snail(Pen&);
void butterfly(Pen&);
void octopus(Pen&);
void frog(Pen&);
void burrito(Pen&);
void soda(Pen&);
void pizza(Pen&);
void taco(Pen&);
void donut(Pen&);
void banana(Pen&);
void iceCream(Pen&);
void burger(Pen&);
void avocado(Pen&);
void toast(Pen&);
void car(Pen&);
void shoe(Pen&);
void monaLisa(Pen&);
void rocket(Pen&);
void ufo(Pen&);
void robot(Pen&);
void camera(Pen&);
void headphones(Pen&);
void bicycle(Pen&);
void flower(Pen&);
void cactus(Pen&);
void tree(Pen&);
void mountain(Pen&);
void cloud(Pen&);
void sun(Pen&);
void moon(Pen&);
void planet(Pen&);
void lightning(Pen&);
void heart(Pen&);
void star(Pen&);
void smiley(Pen&);
void music(Pen&);
void infinity(Pen&);
void spiral(Pen&);
void crown(Pen&);
void diamond(Pen&);
} // namespace pomwick::drawings

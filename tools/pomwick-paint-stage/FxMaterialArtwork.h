#pragma once

#include "Picture.h"

#include <vector>

namespace pomwick::art
{
// The eight material tiles of the effect cards (256 x 256 with alpha): plush, metal, acrylic,
// rubber, ceramic, cardboard, knit and wood, each with a light label plate where the card writes
// its family label.
class FxMaterialArtwork
{
public:
    FxMaterialArtwork() = delete;

    static constexpr int side = 256;

    // The tiles in module-kind order, named as the embedded catalogue names them ("plush.png", ...).
    static std::vector<Picture> paint();
};
} // namespace pomwick::art

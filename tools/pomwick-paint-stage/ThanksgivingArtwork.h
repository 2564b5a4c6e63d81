#pragma once

#include "Picture.h"

#include <vector>

namespace pomwick::art
{
// The built-in "thanksgiving" skin: an autumn feast version of the scene. The mascot dresses as a
// turkey with a pilgrim hat, the pencil becomes a corn cob, the wall glows with falling leaves
// and the desk wears a checked harvest tablecloth.
class ThanksgivingArtwork
{
public:
    static std::vector<Picture> paint();
    static juce::String manifest();
};
} // namespace pomwick::art

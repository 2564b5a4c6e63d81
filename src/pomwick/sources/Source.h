#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace pomwick
{
// One playable sound, immutable once prepared and shared as a pointer to const.
struct Source
{
    std::vector<float> left;
    std::vector<float> right;
    std::array<std::vector<float>, 12> leftMips;
    std::array<std::vector<float>, 12> rightMips;
    std::string name = "Rubber Band";
    int objectIndex = -1;
    double sampleRate = 48000.0;
};

// Builds the mip levels of a source; every producer calls it.
void prepareSource(Source& source);
} // namespace pomwick

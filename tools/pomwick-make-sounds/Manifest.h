#pragma once

#include "Recordings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pomwick::soundmaker
{
// The catalogue's manifest ("content.json") for the recordings and their WAV images, in order.
std::string manifest(const std::array<Recording, 15>& all,
                     const std::vector<std::vector<std::uint8_t>>& wavs);
} // namespace pomwick::soundmaker

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pomwick::soundmaker
{
// A 16-bit PCM mono WAV image of a signal (values beyond ±1 are clipped).
std::vector<std::uint8_t> wavFile(const std::vector<double>& signal, std::uint32_t sampleRate);

// FNV-1a 32-bit hash of some bytes, written as 8 lower-case hex digits.
std::string fnv1a(const std::vector<std::uint8_t>& bytes);
} // namespace pomwick::soundmaker

#pragma once

#include <span>
#include <vector>

namespace pomwick
{
// Converts one channel to 48 kHz with a windowed-sinc polyphase filter (Blackman window, 64 input
// samples each side at rates up to 48 kHz, more when decimating; 1,024 phases, no interpolation
// between them; each phase with unit gain at 0 Hz). Refuses (returning false, `output` untouched) an
// input of fewer than 2 samples, a rate that is not finite or outside 8,000..192,000 Hz, or longer
// than 30 s. At 48 kHz the output is a copy. The output holds llround(length * 48000 / rate) samples,
// at least 2 and at most 1,440,000.
bool resample48k(std::span<const float> input, double sampleRate, std::vector<float>& output);
} // namespace pomwick

// Audio file import on in-memory bytes: any bytes under a WAV or an AIFF name are prepared or
// refused with a sentence; a prepared source is 48 kHz, 2 to 1,440,000 frames, finite and within
// full scale.
#include "pomwick/sources/AudioFileInput.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The bytes choose the name's extension, so both readers and both checks see every input.
    const auto* name = size > 0 && data[0] == 'F' ? "fuzz.aiff" : "fuzz.wav";
    const auto prepared =
        pomwick::audiofile::prepare(std::make_unique<juce::MemoryInputStream>(data, size, false), name);
    if (prepared.code != 0)
    {
        if (prepared.source != nullptr || prepared.message.isEmpty())
            std::abort();
        return 0;
    }
    const auto& s = *prepared.source;
    if (s.frames() < 2 || s.frames() > 1440000 || (!s.mono() && s.right.size() != s.frames()))
        std::abort();
    for (const auto* channel : {&s.left, &s.right})
        for (const float v : *channel)
            if (!std::isfinite(v) || std::abs(v) > 1.0f)
                std::abort();
    return 0;
}

#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace pomwick::audiofile
{
// What a WAV file's header says, once its chunks have been checked.
struct WavHeader
{
    int channels = 0; // 1 or 2
    // Where the ids of the "axml" and "iXML" chunks are in the stream. JUCE's reader parses their
    // text as XML, stepping past the end of text that is not UTF-8 and recursing once per nested
    // element; the import uses none of it, so it has the reader skip them.
    std::vector<juce::int64> xmlChunkIds;
};

// Reads the chunks of a WAV (or RF64) file from the stream's position and checks what JUCE's reader
// would otherwise trust: "RIFF" or "RF64" and "WAVE", every chunk within the file (an RF64 data
// chunk by the size its "ds64" chunk gives), one "fmt " chunk of 1 or 2 channels (JUCE builds a
// speaker layout for every declared channel), and every chunk JUCE copies whole into memory to read
// its metadata at most `largestMetadata` bytes: JUCE allocates what such a chunk claims, up to 4 GB,
// and makes strings for every cue point it claims. nullopt when the stream does not hold such a
// file; the stream's position is left wherever the reading stopped.
std::optional<WavHeader> readWavHeader(juce::InputStream& in);

inline constexpr juce::int64 largestMetadata = 1 << 20;
} // namespace pomwick::audiofile

#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace pomwick::audiofile
{
// What an AIFF or AIFC file's header says, once it has been checked whole.
struct AiffHeader
{
    int channels = 0;          // 1 or 2
    juce::int64 frames = 0;    // at least 2; every frame lies inside the sound data chunk
    int bits = 0;              // 8, 16, 24 or 32
    double sampleRate = 0.0;   // 8,000 to 192,000 Hz
    juce::int64 dataStart = 0; // the first sample's position in the stream
    // Where the ids of the metadata chunks that JUCE's reader cannot read safely are in the stream:
    // "cate" (Apple Loops categories), whose tags it reads past the end of its copy of the chunk, and
    // "MARK" and "COMT", whose up to 65,535 entries it reads on past the chunk's end, however little
    // the file holds. The import uses none of them, so it has the reader skip them.
    std::vector<juce::int64> skippedChunkIds;
};

// Reads the header of an AIFF or AIFC file from the stream's position and checks everything JUCE's
// reader would otherwise trust: one FORM of "AIFF" or "AIFC" lying within the file, every chunk within
// it, exactly one "COMM" and one "SSND" chunk, 1 or 2 channels of 8, 16, 24 or 32 bits (uncompressed,
// or 32-bit float), a sample rate from 8,000 to 192,000 Hz, at least two frames, and an SSND offset,
// block size and frames that all lie within its chunk. JUCE 7's reader loops without end on a frame
// wider than its copy buffer (a negative bit depth read as a huge one) and reads an unset data start
// when the SSND chunk is missing. nullopt when the stream does not hold such a file; the stream's
// position is left wherever the reading stopped.
std::optional<AiffHeader> readAiffHeader(juce::InputStream& in);
} // namespace pomwick::audiofile

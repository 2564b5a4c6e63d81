/*
 * Passes reads on to the wrapped stream, then overwrites the returned bytes that belong to a
 * listed id.
 */
#include "pomwick/sources/SkippedChunksInputStream.h"

namespace pomwick::audiofile
{
SkippedChunksInputStream::SkippedChunksInputStream(std::unique_ptr<juce::InputStream> sourceToRead,
                                                   std::vector<juce::int64> positions)
    : source(std::move(sourceToRead)),
      idPositions(std::move(positions))
{
}

int SkippedChunksInputStream::read(void* destination, int bytes)
{
    // Taken before the read, which moves the position.
    const auto start = source->getPosition();
    const int got = source->read(destination, bytes);
    auto* out = static_cast<char*>(destination);
    // Bytes are matched singly, so an id split between two reads is still replaced whole.
    for (const auto id : idPositions)
        for (juce::int64 i = 0; i < 4; ++i)
            if (id + i >= start && id + i < start + got)
                out[id + i - start] = "JUNK"[i];
    return got;
}
} // namespace pomwick::audiofile

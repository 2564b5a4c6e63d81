/*
 * Walks a WAV stream from chunk to chunk by the lengths the chunks declare, reading only the few
 * bytes it needs from their bodies. A failed check ends the walk with nullopt, and so does
 * reaching the end without a "fmt " chunk, as `header` is then still empty. Offsets in the walk
 * count from where the stream stood at the call, while the ids handed back are positions in the
 * stream itself.
 */
#include "pomwick/sources/WavHeader.h"

#include <cstdint>
#include <cstring>

namespace pomwick::audiofile
{
namespace
{
std::uint32_t littleEndian32(const unsigned char* p)
{
    // The bytes 10 27 00 00 (hex) read as 10000. Widening before the shift keeps a high top byte
    // out of the sign bit of an int.
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

bool readBytes(juce::InputStream& in, unsigned char* out, int size)
{
    // A short read counts as failure, so callers do not look at a partly filled buffer.
    return in.read(out, size) == size;
}

// The chunks JUCE's WAV reader reads whole into memory for their metadata.
bool metadataChunk(const char* id)
{
    for (const auto* name : {"bext", "smpl", "inst", "INST", "cue ", "axml", "iXML", "LIST", "acid", "Trkn"})
        if (std::memcmp(id, name, 4) == 0)
            return true;
    return false;
}
} // namespace

std::optional<WavHeader> readWavHeader(juce::InputStream& in)
{
    const auto base = in.getPosition();
    const auto fileSize = in.getTotalLength() - base;
    unsigned char head[12];
    if (base < 0 || fileSize < 12 || !readBytes(in, head, 12) || std::memcmp(head + 8, "WAVE", 4) != 0)
        return std::nullopt;
    const bool rf64 = std::memcmp(head, "RF64", 4) == 0;
    if (!rf64 && std::memcmp(head, "RIFF", 4) != 0)
        return std::nullopt;

    std::optional<WavHeader> header;
    std::vector<juce::int64> xmlChunkIds;
    // Stays -1 without a "ds64" chunk; a data chunk of length 0xffffffff then takes -1 and is
    // refused below as negative.
    juce::int64 rf64DataSize = -1;
    juce::int64 at = 12;
    // A chunk header needs 8 bytes; fewer left over at the end are ignored.
    while (at + 8 <= fileSize)
    {
        unsigned char chunk[8];
        // Seeks anew for every chunk, since the branches below read different amounts of its body.
        if (!in.setPosition(base + at) || !readBytes(in, chunk, 8))
            return std::nullopt;
        const auto* id = reinterpret_cast<const char*>(chunk);
        auto length = static_cast<juce::int64>(littleEndian32(chunk + 4));
        if (rf64 && at == 12 && std::memcmp(id, "ds64", 4) == 0)
        {
            unsigned char sizes[16];
            if (length < 28 || !readBytes(in, sizes, 16))
                return std::nullopt;
            // The data size is the second 64-bit value in the chunk, low half first.
            rf64DataSize = static_cast<juce::int64>(littleEndian32(sizes + 8)) |
                           (static_cast<juce::int64>(littleEndian32(sizes + 12)) << 32);
        }
        else if (rf64 && std::memcmp(id, "data", 4) == 0 && (rf64DataSize > 0 || length == 0xffffffff))
            length = rf64DataSize; // JUCE's reader takes the "ds64" size whenever it is above 0
        else if (std::memcmp(id, "fmt ", 4) == 0)
        {
            unsigned char format[4];
            // A header already filled means a second "fmt " chunk, which is refused.
            if (header || length < 16 || !readBytes(in, format, 4))
                return std::nullopt;
            const int channels = format[2] | (format[3] << 8);
            if (channels < 1 || channels > 2)
                return std::nullopt;
            header = WavHeader{channels, {}};
        }
        else if (metadataChunk(id) && length > largestMetadata)
            return std::nullopt;
        else if (std::memcmp(id, "axml", 4) == 0 || std::memcmp(id, "iXML", 4) == 0)
            xmlChunkIds.push_back(base + at);
        const auto end = at + 8 + length;
        if (length < 0 || end > fileSize)
            return std::nullopt;
        // Chunks start at even offsets: one at 12 with 5 bytes ends at 25, so the next is at 26.
        at = end + (end & 1);
    }
    if (header)
        header->xmlChunkIds = std::move(xmlChunkIds);
    return header;
}
} // namespace pomwick::audiofile

#include "pomwick/sources/AiffHeader.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace pomwick::audiofile
{
namespace
{
// The AIFC format version JUCE's reader accepts besides 0.
constexpr std::uint32_t aifcVersion1 = 0xA2805140u;

std::uint32_t bigEndian32(const unsigned char* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint16_t bigEndian16(const unsigned char* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

bool readExactly(juce::InputStream& in, unsigned char* out, int size)
{
    return in.read(out, size) == size;
}

// An 80-bit IEEE extended number (sign, 15-bit exponent, 64-bit mantissa with its leading one);
// NaN for a negative number, an infinity or a NaN.
double extended80(const unsigned char* p)
{
    const int exponent = bigEndian16(p) & 0x7fff;
    if ((p[0] & 0x80) != 0 || exponent == 0x7fff)
        return std::nan("");
    const auto mantissa = (static_cast<std::uint64_t>(bigEndian32(p + 2)) << 32) | bigEndian32(p + 6);
    return std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
}

struct Common
{
    int channels = 0, bits = 0;
    std::uint32_t frames = 0;
    double rate = 0.0;
};

// The COMM chunk's fields; false when the sound is not one this instrument takes. An AIFC file names
// its encoding after the fields (JUCE's reader looks for it in any COMM chunk longer than 18 bytes).
bool readCommon(juce::InputStream& in, std::uint32_t length, Common& out)
{
    unsigned char c[22];
    const bool named = length > 18;
    if (length < 18 || (named && length < 22) || !readExactly(in, c, named ? 22 : 18))
        return false;
    out.channels = bigEndian16(c);
    out.frames = bigEndian32(c + 2);
    out.bits = bigEndian16(c + 6);
    out.rate = extended80(c + 8);
    bool floatingPoint = false;
    if (named)
    {
        const auto* type = reinterpret_cast<const char*>(c + 18);
        floatingPoint = std::memcmp(type, "fl32", 4) == 0 || std::memcmp(type, "FL32", 4) == 0;
        if (!floatingPoint && std::memcmp(type, "NONE", 4) != 0 && std::memcmp(type, "twos", 4) != 0 &&
            std::memcmp(type, "sowt", 4) != 0)
            return false;
    }
    const bool bitsTaken = floatingPoint
                               ? out.bits == 32
                               : (out.bits == 8 || out.bits == 16 || out.bits == 24 || out.bits == 32);
    return (out.channels == 1 || out.channels == 2) && bitsTaken && out.frames >= 2 &&
           std::isfinite(out.rate) && out.rate >= 8000.0 && out.rate <= 192000.0;
}
} // namespace

std::optional<AiffHeader> readAiffHeader(juce::InputStream& in)
{
    // Positions count from where the stream stands, as JUCE's reader's do.
    const auto base = in.getPosition();
    const auto fileSize = in.getTotalLength() - base;
    unsigned char head[12];
    if (base < 0 || fileSize < 12 || !readExactly(in, head, 12) || std::memcmp(head, "FORM", 4) != 0 ||
        (std::memcmp(head + 8, "AIFF", 4) != 0 && std::memcmp(head + 8, "AIFC", 4) != 0))
        return std::nullopt;
    const auto formEnd = 8 + static_cast<juce::int64>(bigEndian32(head + 4));
    if (formEnd > fileSize)
        return std::nullopt;

    std::optional<Common> common;
    juce::int64 soundStart = -1, soundBytes = 0;
    std::vector<juce::int64> skippedChunkIds;
    // Every chunk is at least 8 bytes long, so the walk ends within the FORM.
    juce::int64 at = 12;
    while (at + 8 <= formEnd)
    {
        unsigned char chunk[8];
        if (!in.setPosition(base + at) || !readExactly(in, chunk, 8))
            return std::nullopt;
        const auto length = bigEndian32(chunk + 4);
        const auto end = at + 8 + static_cast<juce::int64>(length);
        if (end > formEnd)
            return std::nullopt;
        const auto* id = reinterpret_cast<const char*>(chunk);
        if (std::memcmp(id, "COMM", 4) == 0)
        {
            Common read;
            if (common || !readCommon(in, length, read))
                return std::nullopt;
            common = read;
        }
        else if (std::memcmp(id, "SSND", 4) == 0)
        {
            unsigned char fields[8];
            if (soundStart >= 0 || length < 8 || !readExactly(in, fields, 8))
                return std::nullopt;
            const auto offset = static_cast<juce::int64>(bigEndian32(fields));
            const auto blockSize = static_cast<juce::int64>(bigEndian32(fields + 4));
            const auto room = static_cast<juce::int64>(length) - 8;
            if (offset > room || blockSize > room)
                return std::nullopt;
            soundStart = base + at + 16 + offset;
            soundBytes = room - offset;
        }
        else if (std::memcmp(id, "cate", 4) == 0 || std::memcmp(id, "MARK", 4) == 0 ||
                 std::memcmp(id, "COMT", 4) == 0)
            skippedChunkIds.push_back(base + at);
        else if (std::memcmp(id, "FVER", 4) == 0)
        {
            // JUCE's reader stops reading the header at another version.
            unsigned char version[4];
            if (length < 4 || !readExactly(in, version, 4) ||
                (bigEndian32(version) != 0 && bigEndian32(version) != aifcVersion1))
                return std::nullopt;
        }
        at = end + (end & 1);
    }
    // Bytes left in the FORM too few for a chunk: JUCE's reader would take a chunk header from them
    // and the bytes after the FORM.
    if (at < formEnd || !common || soundStart < 0)
        return std::nullopt;
    const auto bytesPerFrame = static_cast<juce::int64>(common->channels * common->bits / 8);
    if (static_cast<juce::int64>(common->frames) > soundBytes / bytesPerFrame)
        return std::nullopt;
    return AiffHeader{common->channels, common->frames, common->bits,
                      common->rate,     soundStart,     std::move(skippedChunkIds)};
}
} // namespace pomwick::audiofile

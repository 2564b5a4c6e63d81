/*
 * Builds MIDI files as plain byte vectors, from the inside out: numbers and events are joined into
 * a track body, chunks get their id and length, and the finished chunks are joined into a file.
 * Nothing is checked on the way, so a test can pass a wrong division, length or data byte and get
 * exactly that file.
 */
#pragma once

// Standard MIDI files written byte by byte, so tests can make damaged ones on purpose.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace pomwick::test
{
using Bytes = std::vector<std::uint8_t>;

inline void append(Bytes& to, std::initializer_list<int> bytes)
{
    for (const int b : bytes)
        to.push_back(static_cast<std::uint8_t>(b));
}

inline void append(Bytes& to, const Bytes& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

inline void bigEndian(Bytes& to, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        to.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A variable-length number as the format writes it.
inline Bytes variableLength(std::uint32_t value)
{
    // Five groups of seven bits hold 32 bits; the lowest group comes first here and is written
    // last.
    std::uint8_t groups[5];
    int n = 0;
    do
    {
        groups[n++] = static_cast<std::uint8_t>(value & 0x7f);
        value >>= 7;
    } while (value != 0);
    Bytes out;
    // A set top bit means more bytes follow, so only the last one lacks it: 200 becomes 0x81 0x48.
    for (int i = n - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(groups[i] | (i > 0 ? 0x80 : 0)));
    return out;
}

// The declared length may differ from the body's, which makes a chunk that claims to run past the
// end of the file.
inline Bytes chunk(const char* id, const Bytes& body, std::uint32_t declaredLength)
{
    Bytes out(id, id + 4);
    bigEndian(out, declaredLength, 4);
    append(out, body);
    return out;
}

inline Bytes chunk(const char* id, const Bytes& body)
{
    return chunk(id, body, static_cast<std::uint32_t>(body.size()));
}

inline Bytes header(int format, int tracks, int division)
{
    Bytes body;
    bigEndian(body, static_cast<std::uint32_t>(format), 2);
    bigEndian(body, static_cast<std::uint32_t>(tracks), 2);
    bigEndian(body, static_cast<std::uint32_t>(division), 2);
    return chunk("MThd", body);
}

// A track from raw event bytes (delta times included); the end-of-track event is added.
inline Bytes track(const Bytes& events)
{
    Bytes body = events;
    append(body, {0x00, 0xff, 0x2f, 0x00});
    return chunk("MTrk", body);
}

inline Bytes tempo(std::uint32_t delta, std::uint32_t microsecondsPerQuarter)
{
    Bytes out = variableLength(delta);
    append(out, {0xff, 0x51, 0x03});
    // Three bytes hold at most 0xffffff, about 16.8 s a quarter note.
    bigEndian(out, microsecondsPerQuarter, 3);
    return out;
}

inline Bytes event(std::uint32_t delta, std::initializer_list<int> bytes)
{
    Bytes out = variableLength(delta);
    append(out, bytes);
    return out;
}

inline Bytes file(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        append(out, p);
    return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts)
{
    return file(parts);
}
} // namespace pomwick::test

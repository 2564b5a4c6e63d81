/*
 * Reads a standard MIDI file from memory into events timed in seconds. The header gives the time
 * division, readTrack then gathers channel events and tempo changes in ticks from each track, and
 * Clock converts them at the end. Conversion has to wait for the last track, because a tempo
 * change there also applies to the events of earlier ones. Events come out track by track, not
 * sorted by time. The first problem found ends the reading with a reason and no events.
 */
#include "MidiFileReader.h"

#include "RenderOptions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace pomwick::render
{
namespace
{
// The bytes of one chunk, read front to back; every read is checked against the end.
class Cursor
{
public:
    Cursor(const std::uint8_t* from, std::size_t size) : at(from), end(from + size) {}

    std::size_t left() const noexcept { return static_cast<std::size_t>(end - at); }
    bool empty() const noexcept { return at == end; }

    bool byte(std::uint8_t& v)
    {
        if (empty())
            return false;
        v = *at++;
        return true;
    }

    // Leaves v untouched when too few bytes are left. bytes may be at most 4, the width of v.
    bool bigEndian(std::uint32_t& v, int bytes)
    {
        if (left() < static_cast<std::size_t>(bytes))
            return false;
        v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | *at++;
        return true;
    }

    // A variable-length number: at most four bytes (28 bits), as the format allows.
    enum class Number
    {
        ok,
        truncated,
        overlong
    };

    // Each byte adds seven bits, and a set top bit means another follows: 0x81 0x48 gives 1 * 128
    // + 72 = 200. A fourth byte with that bit still set is overlong.
    Number variableLength(std::uint32_t& v)
    {
        v = 0;
        for (int i = 0; i < 4; ++i)
        {
            std::uint8_t b = 0;
            if (!byte(b))
                return Number::truncated;
            v = (v << 7) | (b & 0x7fu);
            if ((b & 0x80u) == 0)
                return Number::ok;
        }
        return Number::overlong;
    }

    // Returns a pointer into the file's own bytes, not a copy, so it lasts only as long as the
    // caller's data.
    const std::uint8_t* take(std::size_t bytes)
    {
        if (left() < bytes)
            return nullptr;
        const auto* from = at;
        at += bytes;
        return from;
    }

private:
    const std::uint8_t* at;
    const std::uint8_t* end;
};

struct RawEvent
{
    std::uint64_t tick;
    std::uint8_t bytes[3];
    int size;
    std::int64_t noteStartTick; // for note-offs that end a note of the same track, else -1
};

struct TempoChange
{
    std::uint64_t tick;
    std::uint32_t microsecondsPerQuarter;
};

// Program change (0xc0) and channel pressure (0xd0) carry one data byte, the other channel
// messages two.
int dataBytesOf(std::uint8_t status)
{
    const auto kind = status & 0xf0u;
    return kind == 0xc0u || kind == 0xd0u ? 1 : 2;
}

bool isNoteOn(const std::uint8_t* b)
{
    return (b[0] & 0xf0u) == 0x90u && b[2] != 0;
}

// A note-on with velocity 0 ends a note, so isNoteOn leaves it out and it is counted here.
bool isNoteOff(const std::uint8_t* b)
{
    return (b[0] & 0xf0u) == 0x80u || ((b[0] & 0xf0u) == 0x90u && b[2] == 0);
}

// Reads one track chunk; returns the reason on failure.
juce::String readTrack(Cursor track, std::vector<RawEvent>& events, std::vector<TempoChange>& tempi)
{
    std::uint64_t tick = 0;
    // The last channel status, for events that leave theirs out. 0 means none, which no real
    // status can be, as they start at 0x80.
    std::uint8_t running = 0;
    // Note-ons still sounding, per channel and note, oldest first.
    std::array<std::vector<std::uint64_t>, 16 * 128> sounding;
    // Index of the first unmatched start in each sounding list. Moving it along avoids erasing
    // from the front of a vector.
    std::array<std::size_t, 16 * 128> oldest{};

    while (!track.empty())
    {
        std::uint32_t delta = 0;
        switch (track.variableLength(delta))
        {
        case Cursor::Number::truncated:
            return "a track ends inside an event";
        case Cursor::Number::overlong:
            return "a variable-length number is longer than four bytes";
        case Cursor::Number::ok:
            break;
        }
        tick += delta;

        std::uint8_t status = 0;
        if (!track.byte(status))
            return "a track ends inside an event";
        if (status == 0xffu)
        {
            // Meta and system exclusive events cancel the running status, so the next channel
            // event has to bring its own.
            running = 0;
            std::uint8_t type = 0;
            std::uint32_t length = 0;
            if (!track.byte(type))
                return "a track ends inside an event";
            const auto n = track.variableLength(length);
            if (n == Cursor::Number::overlong)
                return "a variable-length number is longer than four bytes";
            const auto* data = n == Cursor::Number::ok ? track.take(length) : nullptr;
            if (data == nullptr)
                return "an event runs past the end of its track";
            // The switch above is already closed, so this break leaves the while loop.
            if (type == 0x2fu)
                break; // end of track: anything after it is not part of the track
            if (type == 0x51u)
            {
                if (length != 3)
                    return "a tempo change is damaged";
                // Three bytes, highest first: 07 A1 20 gives 500000 microseconds per quarter, or
                // 120 bpm.
                const std::uint32_t tempo =
                    (std::uint32_t(data[0]) << 16) | (std::uint32_t(data[1]) << 8) | data[2];
                if (tempo == 0)
                    return "a tempo change sets a tempo of 0";
                tempi.push_back({tick, tempo});
            }
            continue;
        }
        if (status == 0xf0u || status == 0xf7u)
        {
            running = 0;
            std::uint32_t length = 0;
            const auto n = track.variableLength(length);
            if (n == Cursor::Number::overlong)
                return "a variable-length number is longer than four bytes";
            // The content is skipped and makes no event, but its length still has to fit in the
            // track.
            if (n != Cursor::Number::ok || track.take(length) == nullptr)
                return "an event runs past the end of its track";
            continue;
        }

        RawEvent e{tick, {0, 0, 0}, 0, -1};
        int have = 0;
        // A byte below 0x80 is no status but the first data byte of an event that reuses the
        // running one. It is already read, so it is stored and the loop below starts one byte
        // later.
        if (status < 0x80u)
        {
            if (running == 0)
                return "a data byte comes with no status";
            e.bytes[1] = status;
            have = 1;
            status = running;
        }
        else if (status >= 0xf0u)
            return "an event has an unknown status byte";
        running = status;
        e.bytes[0] = status;
        e.size = 1 + dataBytesOf(status);
        for (int i = 1 + have; i < e.size; ++i)
            if (!track.byte(e.bytes[i]))
                return "a track ends inside an event";
        // This check has to come before key is formed: with data bytes up to 127 the largest key
        // is 15 * 128 + 127 = 2047, the last index of the arrays.
        for (int i = 1; i < e.size; ++i)
            if (e.bytes[i] >= 0x80u)
                return "an event has a data byte above 127";

        const auto key = static_cast<std::size_t>((e.bytes[0] & 0x0fu) * 128u + e.bytes[1]);
        if (isNoteOn(e.bytes))
            sounding[key].push_back(tick);
        else if (isNoteOff(e.bytes) && oldest[key] < sounding[key].size())
        {
            // A note-off ends the oldest sounding note of its key: with starts at ticks 0 and 10,
            // the first note-off gets 0 and the second 10. Once all are matched the list is
            // emptied, so it doesn't grow over the track. A note-off without a start is still
            // kept, with -1.
            e.noteStartTick = static_cast<std::int64_t>(sounding[key][oldest[key]++]);
            if (oldest[key] == sounding[key].size())
            {
                sounding[key].clear();
                oldest[key] = 0;
            }
        }
        events.push_back(e);
    }
    return {};
}

// Turns ticks into seconds through the tempo map (or the fixed frame rate of a SMPTE division).
class Clock
{
public:
    // One of the two rates is above 0 and the other is 0. With a fixed rate, seconds() never looks
    // at the segments, so tempo changes have no effect.
    Clock(std::vector<TempoChange> changes, double ticksPerQuarter, double ticksPerSecond)
        : quarter(ticksPerQuarter),
          fixedRate(ticksPerSecond)
    {
        // The stable sort keeps changes on the same tick in reading order, and the last of them
        // sets the tempo.
        std::stable_sort(changes.begin(), changes.end(),
                         [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
        // Segment starts: the tick, its time and the tempo from there on (120 bpm until the first).
        segments.push_back({0, 0.0, 500000});
        for (const auto& c : changes)
        {
            const auto& last = segments.back();
            // Worked out before push_back, which may move the segments and leave last dangling.
            const double at = last.seconds + secondsOver(c.tick - last.tick, last.tempo);
            if (c.tick == last.tick)
                segments.back().tempo = c.microsecondsPerQuarter;
            else
                segments.push_back({c.tick, at, c.microsecondsPerQuarter});
        }
    }

    double seconds(std::uint64_t tick) const
    {
        if (fixedRate > 0.0)
            return static_cast<double>(tick) / fixedRate;
        // Finds the first segment after tick. The first segment starts at 0, so there is always
        // one before it. At 480 ticks per quarter with a change to 1000000 at tick 960, that
        // segment starts at 1.0 s, and tick 1440 falls at 1.0 + 1.0 = 2.0 s.
        const auto after = std::upper_bound(segments.begin(), segments.end(), tick,
                                            [](std::uint64_t t, const Segment& s) { return t < s.tick; });
        const auto& s = *(after - 1);
        return s.seconds + secondsOver(tick - s.tick, s.tempo);
    }

private:
    struct Segment
    {
        std::uint64_t tick;
        double seconds;
        std::uint32_t tempo;
    };

    double secondsOver(std::uint64_t ticks, std::uint32_t tempo) const
    {
        return static_cast<double>(ticks) * tempo * 1.0e-6 / quarter;
    }

    double quarter;
    double fixedRate;
    std::vector<Segment> segments;
};
} // namespace

MidiFileReader::Read MidiFileReader::read(const void* data, std::size_t size)
{
    Read result;
    // Drops events already converted, so a result with an error never carries part of a file.
    const auto fail = [&](juce::String reason)
    {
        result.events.clear();
        result.error = std::move(reason);
        return result;
    };
    if (size > static_cast<std::size_t>(Limits::maxMidiFileBytes))
        return fail("it is larger than 64 MiB");

    Cursor file(static_cast<const std::uint8_t*>(data), size);
    const auto* id = file.take(4);
    std::uint32_t headerLength = 0, format = 0, declaredTracks = 0, division = 0;
    if (id == nullptr || std::memcmp(id, "MThd", 4) != 0)
        return fail("it is not a standard MIDI file");
    if (!file.bigEndian(headerLength, 4) || headerLength < 6 || headerLength > file.left())
        return fail("its header is damaged");
    // A header longer than 6 bytes is accepted: it gets its own cursor, and file already stands
    // behind it, so extra bytes are passed over. The three reads can't fail after the length check
    // above.
    Cursor header(file.take(headerLength), headerLength);
    header.bigEndian(format, 2);
    header.bigEndian(declaredTracks, 2);
    header.bigEndian(division, 2);
    if (format > 2)
        return fail("it has an unknown format");

    double ticksPerQuarter = 0.0, ticksPerSecond = 0.0;
    if ((division & 0x8000u) == 0)
    {
        if (division == 0)
            return fail("its time division is 0");
        ticksPerQuarter = division;
    }
    else
    {
        // With the top bit set, the high byte is the negative frame rate and the low byte the
        // ticks per frame: 0xE728 is -25 and 40, which makes 1000 ticks per second.
        const int framesPerSecond = -static_cast<int>(static_cast<std::int8_t>(division >> 8));
        const int ticksPerFrame = static_cast<int>(division & 0xffu);
        if (framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 && framesPerSecond != 30)
            return fail("its time division has an unknown frame rate");
        if (ticksPerFrame == 0)
            return fail("its time division is 0");
        // 29 stands for the 29.97 rate, exactly 30000 / 1001.
        ticksPerSecond = (framesPerSecond == 29 ? 30000.0 / 1001.0 : framesPerSecond) * ticksPerFrame;
    }

    std::vector<RawEvent> raw;
    std::vector<TempoChange> tempi;
    std::uint32_t tracks = 0;
    while (!file.empty())
    {
        const auto* chunk = file.take(4);
        std::uint32_t length = 0;
        if (chunk == nullptr || !file.bigEndian(length, 4))
            return fail("it ends inside a chunk header");
        if (length > file.left())
            return fail("a chunk runs past the end of the file");
        const auto* body = file.take(length);
        if (std::memcmp(chunk, "MTrk", 4) != 0)
            continue; // chunks of unknown kinds are skipped, as the format asks
        // An empty string means the track was read; anything else is the reason to pass on.
        if (auto error = readTrack(Cursor(body, length), raw, tempi); error.isNotEmpty())
            return fail(error);
        ++tracks;
    }
    // More tracks than declared are accepted and read; only too few is an error.
    if (tracks < declaredTracks)
        return fail("it has fewer tracks than its header declares");

    const Clock clock(std::move(tempi), ticksPerQuarter, ticksPerSecond);
    result.events.reserve(raw.size());
    for (const auto& e : raw)
    {
        const double seconds = clock.seconds(e.tick);
        // Written as a negated <= so that a NaN time is refused as well.
        if (!(seconds <= Limits::maxSeconds))
            return fail("it has events after 3600 s, the longest render");
        TimedEvent timed{seconds, juce::MidiMessage(e.bytes, e.size, seconds), std::nullopt};
        // Goes through the same clock as the event itself, so EventSchedule can compare the two on
        // its sample grid.
        if (e.noteStartTick >= 0)
            timed.noteStart = clock.seconds(static_cast<std::uint64_t>(e.noteStartTick));
        result.events.push_back(std::move(timed));
    }
    return result;
}
} // namespace pomwick::render

#pragma once

#include "TimedEvent.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace pomwick::render
{
// The events of a render at their sample positions, in a musical order, handed out block by block
// without ever exceeding what the processor takes in one block.
//
// At one sample: note-offs of notes that began earlier, then the other channel events (controllers,
// pitch, pressure), then note-ons, then note-offs of notes that began at that same sample, so a note
// can end and start again at one moment and a zero-length note still ends. Otherwise the order given.
class EventSchedule
{
public:
    EventSchedule(std::vector<TimedEvent> events, double sampleRate, int maxEventsPerBlock);

    std::size_t size() const noexcept { return entries.size(); }
    // The sample of the last event, or -1 with none.
    std::int64_t lastSample() const noexcept;

    // Puts the events of the block that starts at `start` into `into` and returns the block's length:
    // `wanted`, or shorter where more events would fall into it than the processor takes (at least
    // one sample; events beyond the limit at a block's very first sample move to the next).
    int take(std::int64_t start, int wanted, juce::MidiBuffer& into);

private:
    struct Entry
    {
        std::int64_t sample;
        int rank;
        std::size_t order;
        juce::MidiMessage message;
    };

    std::vector<Entry> entries;
    std::size_t next = 0;
    int limit;
};
} // namespace pomwick::render

// pomwick-render's MIDI file reading: any bytes are read or refused, and what is read is scheduled
// into blocks that never carry more events than the processor takes, each inside its block.
#include "EventSchedule.h"
#include "MidiFileReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto read = pomwick::render::MidiFileReader::read(data, size);
    if (!read.ok())
    {
        if (!read.events.empty())
            std::abort();
        return 0;
    }
    constexpr int limit = 16;
    constexpr double rate = 8000.0;
    const auto count = read.events.size();
    pomwick::render::EventSchedule schedule(std::move(read.events), rate, limit);
    juce::MidiBuffer midi;
    std::size_t played = 0;
    const auto end = schedule.lastSample() + 1;
    // Events moved past a crowded last sample still come out, one block after another.
    for (std::int64_t at = 0; at < end || played < count;)
    {
        const int n = schedule.take(at, 4096, midi);
        if (n < 1 || n > 4096 || midi.getNumEvents() > limit)
            std::abort();
        for (const auto m : midi)
            if (m.samplePosition < 0 || m.samplePosition >= n)
                std::abort();
        played += static_cast<std::size_t>(midi.getNumEvents());
        at += n;
    }
    if (played != count)
        std::abort();
    return 0;
}

/*
 * Rounds event times to samples, sorts them once and then hands them out in blocks. take() only
 * moves next forward, so blocks have to be asked for in order, each starting where the returned
 * length of the last one ended.
 */
#include "EventSchedule.h"

#include <algorithm>
#include <cmath>

namespace pomwick::render
{
namespace
{
std::int64_t sampleOf(double seconds, double rate)
{
    return static_cast<std::int64_t>(std::llround(seconds * rate));
}

// Note starts are compared after rounding: at 48000 Hz a note from 1.0 s to 1.000005 s begins and
// ends on sample 48000, so its end ranks 3, after its start. A note-on with velocity 0 counts as a
// note-off.
int rankOf(const TimedEvent& e, std::int64_t sample, double rate)
{
    const auto& m = e.message;
    if (m.isNoteOff(true))
        return e.noteStart && sampleOf(*e.noteStart, rate) == sample ? 3 : 0;
    return m.isNoteOn(false) ? 2 : 1;
}
} // namespace

EventSchedule::EventSchedule(std::vector<TimedEvent> events, double sampleRate, int maxEventsPerBlock)
    : limit(std::max(1, maxEventsPerBlock))
{
    entries.reserve(events.size());
    for (std::size_t i = 0; i < events.size(); ++i)
    {
        const auto sample = sampleOf(events[i].seconds, sampleRate);
        // rankOf has to read the message before it is moved out; the braces evaluate from left to
        // right. The index i settles ties, as std::sort alone doesn't keep equal entries in order.
        entries.push_back({sample, rankOf(events[i], sample, sampleRate), i, std::move(events[i].message)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b)
              {
                  if (a.sample != b.sample)
                      return a.sample < b.sample;
                  if (a.rank != b.rank)
                      return a.rank < b.rank;
                  return a.order < b.order;
              });
}

std::int64_t EventSchedule::lastSample() const noexcept
{
    return entries.empty() ? -1 : entries.back().sample;
}

int EventSchedule::take(std::int64_t start, int wanted, juce::MidiBuffer& into)
{
    into.clear();
    int length = wanted;
    std::size_t end = next;
    while (end < entries.size() && entries[end].sample < start + length)
    {
        if (end - next == static_cast<std::size_t>(limit))
        {
            // Too many: end the block before the sample of the first event that does not fit. When
            // that is the block's first sample, play one sample with as many as fit; the rest start
            // the next block.
            const auto cut = entries[end].sample;
            if (cut > start)
            {
                length = static_cast<int>(cut - start);
                // Events on the cut sample that were already counted go back too, so that sample
                // isn't split. With a limit of 2 and events at 0, 10 and 10, the block gets length
                // 10 and one event.
                while (end > next && entries[end - 1].sample >= cut)
                    --end;
            }
            else
                length = 1;
            break;
        }
        ++end;
    }
    for (; next < end; ++next)
        into.addEvent(entries[next].message,
                      static_cast<int>(std::max<std::int64_t>(0, entries[next].sample - start)));
    return length;
}
} // namespace pomwick::render

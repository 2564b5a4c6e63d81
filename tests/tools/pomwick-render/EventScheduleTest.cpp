#include "EventSchedule.h"

#include <gtest/gtest.h>

using pomwick::render::EventSchedule;
using pomwick::render::TimedEvent;

namespace
{
struct Played
{
    std::int64_t sample;
    juce::MidiMessage message;
};

// Takes every block of `length` frames and records where each event landed.
std::vector<Played> playAll(EventSchedule& schedule, std::int64_t length, int block,
                            std::vector<int>* blockLengths = nullptr, int* mostInABlock = nullptr)
{
    std::vector<Played> played;
    juce::MidiBuffer midi;
    for (std::int64_t at = 0; at < length;)
    {
        const int n = schedule.take(at, static_cast<int>(std::min<std::int64_t>(block, length - at)), midi);
        EXPECT_GE(n, 1);
        if (blockLengths != nullptr)
            blockLengths->push_back(n);
        if (mostInABlock != nullptr)
            *mostInABlock = std::max(*mostInABlock, midi.getNumEvents());
        for (const auto m : midi)
        {
            EXPECT_LT(m.samplePosition, n);
            played.push_back({at + m.samplePosition, m.getMessage()});
        }
        at += n;
    }
    return played;
}
} // namespace

TEST(EventSchedule, OrdersEventsOfOneMomentMusically)
{
    using M = juce::MidiMessage;
    // At 1 s: a note that began earlier ends, a controller, a note starts, and a zero-length note
    // (given in the worst order: its note-off first) starts and ends.
    std::vector<TimedEvent> events{
        {1.0, M::noteOff(1, 70), 1.0},
        {1.0, M::noteOn(1, 64, 0.5f), {}},
        {1.0, M::controllerEvent(1, 64, 127), {}},
        {1.0, M::noteOn(1, 70, 0.5f), {}},
        {1.0, M::noteOff(1, 60), 0.5},
        {0.5, M::noteOn(1, 60, 0.5f), {}},
    };
    EventSchedule schedule(std::move(events), 1000.0, 1024);
    EXPECT_EQ(schedule.lastSample(), 1000);
    const auto played = playAll(schedule, 2000, 64);
    ASSERT_EQ(played.size(), 6u);
    juce::StringArray order;
    for (const auto& p : played)
        order.add(juce::String(p.sample) + ":" + p.message.getDescription());
    EXPECT_EQ(order.joinIntoString("|"), "500:Note on C3 Velocity 64 Channel 1"
                                         "|1000:Note off C3 Velocity 0 Channel 1"
                                         "|1000:Controller Hold Pedal (on/off): 127 Channel 1"
                                         "|1000:Note on E3 Velocity 64 Channel 1"
                                         "|1000:Note on A#3 Velocity 64 Channel 1"
                                         "|1000:Note off A#3 Velocity 0 Channel 1");
}

TEST(EventSchedule, SplitsBlocksRatherThanHandOutMoreEventsThanTheLimit)
{
    // 10 events at sample 3, 10 at sample 5 and 25 at sample 6, with a limit of 8 a block.
    std::vector<TimedEvent> events;
    for (const auto& [sample, count] : {std::pair{3, 10}, {5, 10}, {6, 25}})
        for (int i = 0; i < count; ++i)
            events.push_back({sample / 100.0, juce::MidiMessage::controllerEvent(1, 1, i), {}});
    EventSchedule schedule(events, 100.0, 8);
    std::vector<int> lengths;
    int most = 0;
    const auto played = playAll(schedule, 64, 64, &lengths, &most);
    EXPECT_EQ(most, 8);
    ASSERT_EQ(played.size(), 45u);
    // Nothing plays early and nothing is lost; only what did not fit at a block's first sample is late.
    for (std::size_t i = 0; i < played.size(); ++i)
    {
        EXPECT_GE(played[i].sample, static_cast<std::int64_t>(std::llround(events[i].seconds * 100.0)));
        EXPECT_EQ(played[i].message.getControllerValue(), events[i].message.getControllerValue()) << i;
    }
    EXPECT_EQ(played[9].sample, 4); // the 9th and 10th events at sample 3 move by one sample
    EXPECT_EQ(played[10].sample, 5);
    int total = 0;
    for (const int n : lengths)
        total += n;
    EXPECT_EQ(total, 64);
}

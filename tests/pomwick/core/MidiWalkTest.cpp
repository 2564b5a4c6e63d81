// The audio callback's walk through a block's MIDI: the block is split at every event, positions
// outside the block are clamped into it, events longer than three bytes are ignored and the
// 1,025th event of a block turns every note off. Onsets are measured after the output latency.

#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
constexpr int block = 512;

// The processor with a plain Wave sine and nothing in the rack that would smear an onset.
struct Walk : ProcessorFixture
{
    Walk()
    {
        prepare(48000.0, block);
        setParameter("balance", 0.0f);
        setParameter("bodyWave", 2.0f);
        juce::AudioBuffer<float> buffer(2, block);
        juce::MidiBuffer none;
        for (int i = 0; i < 4; ++i) // settles the parameters and adopts the opening sound
            processor->processBlock(buffer, none);
        latency = processor->getLatencySamples();
    }

    // Renders blocks with `midi` in the first; the output of all of them, left channel.
    std::vector<float> render(juce::MidiBuffer midi, int blocks = 2)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer(2, block);
        for (int i = 0; i < blocks; ++i)
        {
            processor->processBlock(buffer, midi);
            midi.clear();
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + block);
        }
        return out;
    }

    static std::optional<int> onset(const std::vector<float>& out)
    {
        for (std::size_t n = 0; n < out.size(); ++n)
            if (std::abs(out[n]) > 1e-5f)
                return static_cast<int>(n);
        return std::nullopt;
    }

    int latency = 0;
};

juce::MidiBuffer noteAt(int position, int note = 69)
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, note, 1.0f), position);
    return midi;
}
} // namespace

TEST(MidiWalk, ANoteSoundsFromItsPositionInTheBlockAfterTheLatency)
{
    struct Case
    {
        const char* name;
        int position;
        int heardFrom; // the sample of the block the note starts at
    };
    const Case cases[] = {
        {"at the start", 0, 0},
        {"inside the block", 300, 300},
        {"near the end", 500, 500},
        {"before the block: at its start", -50, 0},
        {"after the block: at its end", 10000, block},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Walk w;
        ASSERT_GT(w.latency, 0);
        const auto out = w.render(noteAt(c.position), 3);
        const auto first = Walk::onset(out);
        ASSERT_TRUE(first.has_value());
        EXPECT_GE(*first, c.heardFrom + w.latency - 2);
        EXPECT_LE(*first, c.heardFrom + w.latency + 48);
    }
}

TEST(MidiWalk, EventsLongerThanThreeBytesAreIgnored)
{
    Walk w;
    juce::MidiBuffer midi;
    // A system-exclusive message whose body looks like a note on.
    const juce::uint8 sysex[] = {0x90, 69, 127, 0x90, 70};
    midi.addEvent(juce::MidiMessage::createSysExMessage(sysex, sizeof sysex), 10);
    const auto out = w.render(midi, 3);
    EXPECT_FALSE(Walk::onset(out).has_value());
    EXPECT_EQ(w.processor->frame().held, 0);
}

TEST(MidiWalk, TheEventAfterTheThousandTwentyFourthTurnsEveryNoteOff)
{
    for (const int events : {1024, 1025})
    {
        SCOPED_TRACE(events);
        Walk w;
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
        midi.addEvent(juce::MidiMessage::noteOn(1, 64, 1.0f), 0);
        for (int i = 2; i < events; ++i) // controller traffic fills the rest of the block
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 2, i % 128), 1 + i % 400);
        w.render(midi, 1);
        EXPECT_EQ(w.processor->frame().held, events == 1024 ? 2 : 0);
    }
}

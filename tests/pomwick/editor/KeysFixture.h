#pragma once

#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/editor/ComputerKeys.h"
#include "pomwick/editor/NoteHolds.h"
#include "pomwick_test/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <set>

// A prepared processor whose interface notes are heard by pumping its audio blocks, the hold counts
// and the computer keys over a key poll the test sets.
class KeysFixture : public ::testing::Test
{
protected:
    KeysFixture() : processor(PomwickProcessor::createForApplication())
    {
        processor->setPlayConfigDetails(0, 2, 48000.0, 256);
        processor->prepareToPlay(48000.0, 256);
        down().clear();
    }
    ~KeysFixture() override { down().clear(); }

    static std::set<int>& down()
    {
        static std::set<int> keys;
        return keys;
    }
    static bool poll(int keyCode) { return down().count(keyCode) > 0; }
    static int code(char key)
    {
        return juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(key));
    }

    // A playing key goes down or up, as the editor hears it.
    bool press(char key)
    {
        down().insert(code(key));
        return keys.keyStateChanged(true);
    }
    bool lift(char key)
    {
        down().erase(code(key));
        return keys.keyStateChanged(false);
    }

    // Runs one audio block; the notes sent since the last one have then reached the voices.
    PomwickProcessor::Frame pump()
    {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
        return processor->frame();
    }

    static bool sounds(const PomwickProcessor::Frame& f, int note)
    {
        return (f.notes[static_cast<std::size_t>(note / 32)] >> (note % 32) & 1u) != 0;
    }

    // The voices whose key holds this note, and the velocity the newest of them started with.
    int heldVoices(int note) const
    {
        int held = 0;
        for (int s = 0; s < pomwick::Instrument::voiceCount; ++s)
        {
            const auto& v = processor->voices().voice(s);
            held += v.active && v.held && v.note == note ? 1 : 0;
        }
        return held;
    }
    float velocityOf(int note) const
    {
        for (int s = 0; s < pomwick::Instrument::voiceCount; ++s)
        {
            const auto& v = processor->voices().voice(s);
            if (v.active && v.held && v.note == note)
                return v.targetVelocity;
        }
        return -1.0f;
    }

    pomwick::test::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<PomwickProcessor> processor;
    pomwick::ui::NoteHolds holds{*processor, poll};
    pomwick::ui::ComputerKeys keys{*processor, holds};
};

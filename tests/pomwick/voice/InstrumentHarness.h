#pragma once

// The instrument as the processor drives it, for the voice tests: a sound, block parameters, note
// events and rendering in blocks.

#include "pomwick/voice/BasicInstrument.h"

#include "VoiceTestSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace pomwick::test
{
// An instrument with a sound, driven by note events and rendered in blocks, as the processor does.
struct Harness
{
    static constexpr double rate = 48000.0;

    std::unique_ptr<Instrument> instrument = std::make_unique<Instrument>();
    std::shared_ptr<const Source> source = test::testSource();
    Patch patch = test::livePatch(source);
    Parameters parameters;
    Timing timing;
    std::vector<float> left, right;

    Harness()
    {
        // Long fades by default, so released voices stay visible while a scenario looks at them.
        parameters.set(control::Id::tail, 1200.0f);
        instrument->prepare(rate);
        instrument->setPatch(&patch);
    }

    Controls controls() const { return parameters.controls(&patch); }

    void send(std::int32_t kind, int note, float value, int channel = 0, NoteOrigin origin = NoteOrigin::midi)
    {
        instrument->event({kind, note, channel, value, origin}, controls());
    }
    void on(int note, float velocity = 1.0f, int channel = 0, NoteOrigin origin = NoteOrigin::midi)
    {
        send(NoteEvent::noteOn, note, velocity, channel, origin);
    }
    void off(int note, int channel = 0, NoteOrigin origin = NoteOrigin::midi)
    {
        send(NoteEvent::noteOff, note, 1.0f, channel, origin);
    }

    // Renders in blocks of `block` (256 unless given); the output is kept.
    void run(int samples, int block = 256)
    {
        const Controls c = controls();
        std::vector<float> l(static_cast<std::size_t>(block)), r(static_cast<std::size_t>(block));
        while (samples > 0)
        {
            const int n = std::min(samples, block);
            instrument->render(l.data(), r.data(), n, c, timing);
            left.insert(left.end(), l.begin(), l.begin() + n);
            right.insert(right.end(), r.begin(), r.begin() + n);
            samples -= n;
        }
    }
    void runMs(double ms) { run(static_cast<int>(std::lround(ms * rate / 1000.0))); }

    // Notes of the voices that sound and are not released, in slot order.
    std::vector<int> sounding() const
    {
        std::vector<int> notes;
        for (int i = 0; i < Instrument::voiceCount; ++i)
            if (instrument->voice(i).active && !instrument->voice(i).released)
                notes.push_back(instrument->voice(i).note);
        std::sort(notes.begin(), notes.end());
        return notes;
    }
    int active() const
    {
        int n = 0;
        for (int i = 0; i < Instrument::voiceCount; ++i)
            n += instrument->voice(i).active ? 1 : 0;
        return n;
    }
    int held() const
    {
        int n = 0;
        for (int i = 0; i < Instrument::voiceCount; ++i)
            n += instrument->voice(i).active && instrument->voice(i).held ? 1 : 0;
        return n;
    }
    // The sounding (not released) voice of a note, or null.
    const Instrument::Voice* voiceOf(int note) const
    {
        for (int i = 0; i < Instrument::voiceCount; ++i)
        {
            const auto& v = instrument->voice(i);
            if (v.active && !v.released && v.note == note)
                return &v;
        }
        return nullptr;
    }
    bool anyVoiceOf(int note) const
    {
        for (int i = 0; i < Instrument::voiceCount; ++i)
            if (instrument->voice(i).active && instrument->voice(i).note == note)
                return true;
        return false;
    }
};
} // namespace pomwick::test

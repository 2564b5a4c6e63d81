/*
 * Drives one control on a page of the sound panel and checks that both the parameter and the
 * rendered audio follow. Each table row sets up a sound, renders it, makes its edit through the
 * panel, then renders the same notes again, so the edit is the only difference between the two
 * measurements. The helpers turn a rendering into one number: level, pitch or vibrato speed. The
 * fixture's processor is shared by the rows, so the parameters they touch go back to their
 * defaults after each one.
 */
#include "SoundPanelFixture.h"

#include "pomwick/controls/ParameterReadout.h"
#include "pomwick/controls/WorkshopHandles.h"
#include "pomwick/model/ControlHistory.h"
#include "pomwick/soundeditor/GestureEditor.h"
#include "pomwick/soundeditor/ModulationEditor.h"
#include "pomwick/soundeditor/PerformanceEditor.h"
#include "pomwick/soundeditor/UtilityEditor.h"

#include <cmath>
#include <functional>
#include <numeric>

namespace
{
using pomwick::ui::SoundPanel;

// Values driven through each page's own control reach the processor and change what it plays.
class PageEditsHeard : public SoundPanelFixture
{
protected:
    // The setup here lasts for the whole test: the loop does not restore balance, source or
    // bodyEnvelope between rows. A plain sine matters because pitch is read from zero crossings,
    // and a richer wave could cross zero more than once per period.
    PageEditsHeard()
    {
        prepare();
        auto patch = processor->patch();
        patch.waveLayer = true;
        processor->publish(patch, 0, false);
        set("balance", 0.0f); // the Wave layer alone
        chooseSource(3);      // a sine
        set("bodyEnvelope", 0.0f);
    }

    struct Note
    {
        // Start and end in seconds from the start of the rendering; key is a MIDI note number, so
        // 57 is A3 at 220 Hz and 69 is A4 at 440 Hz.
        double on, off;
        int key;
    };

    // Renders the notes from a fresh start; the left channel.
    std::vector<float> play(const std::vector<Note>& notes, double seconds)
    {
        // Without the reset, tails, glide position and LFO phase of the previous rendering could
        // leak into this one, and the before and after measurements would not be comparable.
        processor->reset();
        std::vector<float> out;
        const int total = static_cast<int>(seconds * 48000.0);
        juce::AudioBuffer<float> buffer(2, 512);
        // Whole blocks are rendered, so the result can run past the requested time: 2 seconds is
        // 96000 samples, which takes 188 blocks and returns 96256. A note-off at exactly 2.0 s
        // still falls in that last block, at offset 256.
        for (int at = 0; at < total; at += 512)
        {
            juce::MidiBuffer midi;
            for (const auto& n : notes)
            {
                // A note's sample position is absolute, while MIDI events are placed relative to
                // their block. A start at 0.5 s is sample 24000, which lands in the block
                // beginning at 23552 with offset 448.
                const int on = static_cast<int>(n.on * 48000.0), off = static_cast<int>(n.off * 48000.0);
                if (on >= at && on < at + 512)
                    midi.addEvent(juce::MidiMessage::noteOn(1, n.key, 1.0f), on - at);
                if (off >= at && off < at + 512)
                    midi.addEvent(juce::MidiMessage::noteOff(1, n.key), off - at);
            }
            // processBlock works in place, so the block just rendered has to be wiped before the
            // buffer is handed over again.
            buffer.clear();
            processor->processBlock(buffer, midi);
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 512);
        }
        return out;
    }

    // The frequency of a sine between two times, from its rising zero crossings.
    static double pitchBetween(const std::vector<float>& x, double from, double to)
    {
        // N crossings enclose N - 1 whole periods, so the result is that count over the time from
        // first to last crossing. This averages over the window: 440 Hz between 0.58 and 0.62 s
        // gives about 17 periods. Fewer than two crossings, as in silence, give 0.
        const auto crossings = risingCrossings(x, from, to);
        if (crossings.size() < 2)
            return 0.0;
        return static_cast<double>(crossings.size() - 1) / (crossings.back() - crossings.front());
    }

    // Times in seconds at which the signal goes from zero or below to above zero. The time between
    // two samples is interpolated linearly: samples of -0.25 and 0.75 put the crossing a quarter
    // of a sample after the first. The test on both signs also keeps the divisor from being zero.
    static std::vector<double> risingCrossings(const std::vector<float>& x, double from, double to)
    {
        std::vector<double> times;
        const auto first = static_cast<std::size_t>(from * 48000.0);
        // The loop reads x[i + 1], so it has to stop one short of the last sample. The rendering
        // must not be empty, since size() - 1 would wrap around.
        const auto last = std::min(x.size() - 1, static_cast<std::size_t>(to * 48000.0));
        for (std::size_t i = first; i < last; ++i)
            if (x[i] <= 0.0f && x[i + 1] > 0.0f)
                times.push_back((static_cast<double>(i) + static_cast<double>(x[i] / (x[i] - x[i + 1]))) /
                                48000.0);
        return times;
    }

    // How often a sine's pitch swings per second: the rate of rising crossings of its mean pitch.
    static double vibratoRate(const std::vector<float>& x, double from, double to)
    {
        const auto c = risingCrossings(x, from, to);
        std::vector<double> pitch, when;
        for (std::size_t i = 1; i < c.size(); ++i)
        {
            // One pitch per period, from the gap between neighbouring crossings, stamped with the
            // time the period ends. The list is therefore one shorter than the crossings.
            pitch.push_back(1.0 / (c[i] - c[i - 1]));
            when.push_back(c[i]);
        }
        // With fewer than two crossings this divides by zero, but the loop below then has nothing
        // to visit and the function returns 0.
        const double mean =
            std::accumulate(pitch.begin(), pitch.end(), 0.0) / static_cast<double>(pitch.size());
        std::vector<double> swings;
        for (std::size_t i = 1; i < pitch.size(); ++i)
            if (pitch[i - 1] <= mean && pitch[i] > mean)
                swings.push_back(when[i]);
        // As with pitch, N upward swings span N - 1 vibrato cycles, so one swing alone gives no
        // rate.
        if (swings.size() < 2)
            return 0.0;
        return static_cast<double>(swings.size() - 1) / (swings.back() - swings.front());
    }

    // Unlike risingCrossings, the window is not clamped to the rendering: it must lie inside it
    // and cover at least one sample.
    static double rms(const std::vector<float>& x, double from, double to)
    {
        double sum = 0.0;
        const auto a = static_cast<std::size_t>(from * 48000.0), b = static_cast<std::size_t>(to * 48000.0);
        for (std::size_t i = a; i < b; ++i)
            sum += static_cast<double>(x[i]) * static_cast<double>(x[i]);
        return std::sqrt(sum / static_cast<double>(b - a));
    }

    // A parameter back at its default.
    void restore(const char* id)
    {
        // One index runs over both tables, control parameters first and sound parameters after
        // them, so the sound default is found by subtracting control::count. The id must be a
        // known one, as the lookup is dereferenced unchecked.
        const auto index = *pomwick::ControlHistory::parameterIndex(id);
        set(id, index < pomwick::control::count ? pomwick::control::defaults[index]
                                                : pomwick::sound::defaults[index - pomwick::control::count]);
    }

    // Typed entry into a readout, as a double-click and Return do.
    static void type(pomwick::ui::ParameterReadout& readout, const juce::String& text)
    {
        readout.beginText();
        readout.exactEditor().setText(text, false);
        readout.commitText();
    }

    // A drag of the one handle of an overlay by a fraction of its plot.
    void dragHandle(pomwick::ui::WorkshopHandles& handles, juce::Point<float> by)
    {
        // Handle positions and the drag are both fractions of the plot, so they are scaled to
        // pixels here. y grows downwards: {0, -0.45} moves up by 45% of the plot's height.
        const auto plot = handles.plotBounds();
        const auto at = handles.handleProvider().front().position;
        drag(handles, {plot.getX() + at.x * plot.getWidth(), plot.getY() + at.y * plot.getHeight()},
             {{by.x * plot.getWidth(), by.y * plot.getHeight()}});
    }
};

TEST_F(PageEditsHeard, EachPageEditsWhatTheEnginePlays)
{
    struct Row
    {
        const char* what;
        SoundPanel::Tab tab;
        std::function<void()> setUp; // the sound around the edit, set as the host would
        std::function<void()> edit;  // the edit, made through the page's control
        const char* parameter;
        float expected;
        std::function<double(const std::vector<float>&)> measure;
        std::vector<Note> notes;
        // A tolerance of 0 selects another kind of check: near silence before the edit, and a
        // level above after once it is made. The before value is then not read.
        double before, after, tolerance; // the measure without and with the edit
    };
    // A new row that sets another parameter needs its id here, or the value carries over into the
    // rows that follow.
    const char* touched[] = {"bodyLevel",       "utilityLevel",    "utilityEnabled",  "modLfo1On",
                             "modLfo1Hz",       "modRoute1Source", "modRoute1Target", "modRoute1Depth",
                             "noteMode",        "glideTime",       "sketchAmount",    "gestureXTarget",
                             "gestureYTarget",  "gestureInput",    "gestureX",        "sketchPitch",
                             "sketchPitchDepth"};
    auto* utility = panel->utilityEditor.get();
    auto* mod = panel->modulationEditor.get();
    auto* playPage = panel->performanceEditor.get();
    auto* xy = panel->gestureEditor.get();
    const auto noise = [](const std::vector<float>& x) { return rms(x, 0.2, 0.9); };

    const Row rows[] = {
        {"Utility switch",
         SoundPanel::Tab::utility,
         [this]
         {
             set("bodyLevel", 0.0f); // only the noise would sound
             set("utilityLevel", 100.0f);
         },
         [utility] { toggle(*dynamic_cast<juce::Button*>(findByName(*utility, "Enable Utility"))); },
         "utilityEnabled",
         1.0f,
         noise,
         {{0.0, 1.0, 57}},
         0.0,
         0.05,
         0.0},
        {"Utility level handle",
         SoundPanel::Tab::utility,
         [this]
         {
             set("bodyLevel", 0.0f);
             set("utilityEnabled", 1.0f);
             set("utilityLevel", 0.0f);
         },
         [this, utility] {
             dragHandle(utility->handleOverlay(), {0.0f, -0.45f});
         },
         "utilityLevel",
         100.0f,
         noise,
         {{0.0, 1.0, 57}},
         0.0,
         0.05,
         0.0},
        {"Mod LFO rate",
         SoundPanel::Tab::mod,
         [this]
         {
             set("modLfo1On", 1.0f);
             set("modLfo1Hz", 2.0f);
             set("modRoute1Source", 1.0f);
             set("modRoute1Target", 1.0f); // Wave pitch
             set("modRoute1Depth", 20.0f);
         },
         [mod] { type(*mod->readout(4), "5"); },
         "modLfo1Hz",
         5.0f,
         [](const std::vector<float>& x) { return vibratoRate(x, 0.1, 1.9); },
         {{0.0, 2.0, 57}},
         2.0,
         5.0,
         0.3},
        {"Play legato glide",
         SoundPanel::Tab::play,
         [this]
         {
             set("noteMode", 2.0f); // Mono legato
             set("glideTime", 0.0f);
         },
         [playPage] { type(playPage->glide(), "300"); },
         "glideTime",
         300.0f,
         // 100 ms into the second, overlapping note: at A4 at once without glide, a third of the way
         // up the octave with a 300 ms glide.
         [](const std::vector<float>& x) { return pitchBetween(x, 0.58, 0.62); },
         {{0.0, 1.0, 57}, {0.5, 1.0, 69}},
         440.0,
         277.2,
         25.0},
        {"XY pad to Wave pitch",
         SoundPanel::Tab::sketch,
         [this]
         {
             set("sketchAmount", 1.0f);
             set("gestureXTarget", 7.0f); // Wave pitch
             set("gestureYTarget", 1.0f); // Off
             set("gestureInput", 1.0f);   // Play XY, at the middle
             set("gestureX", 50.0f);
         },
         [xy]
         {
             // A press without any move is enough. It lands just inside the right edge, so
             // gestureX comes out within the 0.5 allowed around 100.
             const auto plot = xy->plot();
             drag(*xy, {plot.getRight() - 0.01f, plot.getCentreY()}, {});
         },
         "gestureX",
         100.0f,
         [](const std::vector<float>& x) { return pitchBetween(x, 0.3, 0.9); },
         {{0.0, 1.0, 57}},
         220.0,
         440.0,
         20.0},
        {"Sketch pitch switch",
         SoundPanel::Tab::sketch,
         [this]
         {
             // A stored sketch along the top of the board: performed, it holds the pitch at its height.
             auto patch = processor->patch();
             // Both points have y 0, the top, so the line is flat across the full width. With a
             // depth of 12 semitones the note at 220 Hz should rise an octave to 440 Hz. The
             // sketch and xyMapping outlast this row, because restore only handles parameters; as
             // the row is the last, no other one hears them.
             patch.sketch = pomwick::Sketch{};
             patch.sketch.points[0] = {0.0f, 0.0f, true};
             patch.sketch.points[1] = {1.0f, 0.0f, false};
             patch.sketch.count = 2;
             processor->publish(patch, 0, false);
             set("sketchAmount", 1.0f);
             set("sketchPitchDepth", 12.0f);
             panel->xyMapping = false;
         },
         [this] { toggle(*dynamic_cast<juce::Button*>(findIn(*panel, "sketchPitch"))); },
         "sketchPitch",
         1.0f,
         [](const std::vector<float>& x) { return pitchBetween(x, 0.3, 0.9); },
         {{0.0, 1.0, 57}},
         220.0,
         440.0,
         20.0},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        panel->select(row.tab);
        row.setUp();
        // The setup changes values behind the panel's back, so the page is refreshed before its
        // control is used.
        panel->updateVisibility();
        const double before = row.measure(play(row.notes, 2.0));
        row.edit();
        panel->updateVisibility();
        EXPECT_NEAR(value(row.parameter), row.expected, 0.5f);
        const double after = row.measure(play(row.notes, 2.0));
        if (row.tolerance > 0.0)
        {
            EXPECT_NEAR(before, row.before, row.tolerance);
            EXPECT_NEAR(after, row.after, row.tolerance);
        }
        else
        {
            EXPECT_LT(before, 1e-4);
            EXPECT_GT(after, row.after);
        }
        for (const char* id : touched)
            restore(id);
    }
}
} // namespace

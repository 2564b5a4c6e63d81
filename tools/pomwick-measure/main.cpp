// pomwick-measure FILE.wav...: prints one line per file with its peak (dBFS), gated loudness (dBFS)
// and fundamental (Hz and the nearest note), for listening tables.
// pomwick-measure --chords: prints each built-in starting point's position, the chord a listening
// test plays for it and its name, one per line, tab-separated.
// pomwick-measure --phrases: prints each starting point's position and its audition phrase as
// pomwick-render --note options, tab-separated.

#include "SoundMeasures.h"

#include "pomwick/library/StartingPoints.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace
{
juce::String noteName(double hz)
{
    static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const int note = static_cast<int>(std::lround(69.0 + 12.0 * std::log2(hz / 440.0)));
    if (note < 0 || note > 127)
        return "-";
    return juce::String(names[note % 12]) + juce::String(note / 12 - 1);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string_view(argv[1]) == "--chords")
    {
        for (std::size_t i = 0; i < pomwick::presets::factory.size(); ++i)
        {
            const auto& row = pomwick::presets::factory[i];
            juce::StringArray notes;
            for (const int note : pomwick::measure::chordFor(row.description))
                notes.add(juce::String(note));
            std::printf("%zu\t%s\t%.*s\n", i, notes.joinIntoString(" ").toRawUTF8(),
                        static_cast<int>(row.name.size()), row.name.data());
        }
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--phrases")
    {
        for (std::size_t i = 0; i < pomwick::presets::factory.size(); ++i)
        {
            const auto& row = pomwick::presets::factory[i];
            juce::StringArray notes;
            for (const auto& n : pomwick::measure::auditionPhrase(row.category, row.description))
                notes.add("--note " + juce::String(n.note) + ":" + juce::String(n.start) + ":" +
                          juce::String(n.length) + ":" + juce::String(n.velocity));
            std::printf("%zu\t%s\n", i, notes.joinIntoString(" ").toRawUTF8());
        }
        return 0;
    }
    int status = 0;
    std::printf("%-40s %9s %9s %9s %9s %5s\n", "file", "peak dB", "loud dB", "LUFS", "pitch Hz", "note");
    for (int i = 1; i < argc; ++i)
    {
        const auto file =
            juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[i]));
        double rate = 48000.0;
        const auto audio = pomwick::measure::readWav(file, rate);
        if (!audio)
        {
            std::fprintf(stderr, "pomwick-measure: could not read %s.\n", argv[i]);
            status = 2;
            continue;
        }
        const auto m = pomwick::measure::measure(*audio, rate);
        const double peakDb = m.peak > 0.0f ? 20.0 * std::log10(static_cast<double>(m.peak)) : -200.0;
        std::printf("%-40s %9.2f %9.2f %9.2f %9s %5s%s\n", file.getFileName().toRawUTF8(), peakDb,
                    m.loudnessDb, pomwick::measure::integratedLoudness(*audio, rate),
                    m.pitchHz ? juce::String(*m.pitchHz, 1).toRawUTF8() : "-",
                    m.pitchHz ? noteName(*m.pitchHz).toRawUTF8() : "-", m.finite ? "" : "  NOT FINITE");
    }
    return status;
}

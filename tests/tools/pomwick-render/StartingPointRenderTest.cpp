// Every built-in starting point rendered end to end through pomwick-render: one chord in the range its
// description names (middle C for the "any MIDI note" rows), measured.

#include "SoundMeasures.h"

#include "pomwick/library/StartingPoints.h"
#include "pomwick_test/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// The output limiter's default ceiling, -1 dBFS.
const float ceiling = std::pow(10.0f, -1.0f / 20.0f);
// Loudness window around the opening sound (gated RMS of the sounding part): +-10 dB holds one-shot
// hits and slow swells as well as "Loose Strings", whose object gain of 10.5 dB is given.
constexpr double quieterBy = 10.0, louderBy = 10.0;
// Anything under this is taken for silence.
constexpr double audible = -45.0;
} // namespace

TEST(StartingPointRenders, FiniteUnderTheCeilingAudibleAndNearTheOpeningSound)
{
    pomwick::test::TemporaryHome home;
    const juce::File dir(juce::String(home.root().string()));
    const auto count = pomwick::presets::factory.size();

    // A few renders at a time: each is a process of its own.
    std::vector<pomwick::measure::SoundMeasures> measures(count);
    std::vector<juce::String> outputs(count);
    constexpr std::size_t parallel = 4;
    for (std::size_t first = 0; first < count; first += parallel)
    {
        std::vector<std::unique_ptr<juce::ChildProcess>> running;
        for (std::size_t i = first; i < std::min(count, first + parallel); ++i)
        {
            juce::StringArray command{POMWICK_RENDER_PATH,
                                      "--preset",
                                      juce::String(i),
                                      "--seconds",
                                      "3",
                                      "--out",
                                      dir.getChildFile("row" + juce::String(i) + ".wav").getFullPathName()};
            for (const int note : pomwick::measure::chordFor(pomwick::presets::factory[i].description))
                command.addArray({"--note", juce::String(note) + ":0.1:1.6:0.8"});
            auto& process = running.emplace_back(std::make_unique<juce::ChildProcess>());
            ASSERT_TRUE(
                process->start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        }
        for (std::size_t k = 0; k < running.size(); ++k)
        {
            const auto i = first + k;
            outputs[i] = running[k]->readAllProcessOutput();
            ASSERT_TRUE(running[k]->waitForProcessToFinish(120000));
            ASSERT_EQ(running[k]->getExitCode(), 0u) << "row " << i << ": " << outputs[i];
            double rate = 0.0;
            const auto audio =
                pomwick::measure::readWav(dir.getChildFile("row" + juce::String(i) + ".wav"), rate);
            ASSERT_TRUE(audio.has_value()) << "row " << i;
            measures[i] = pomwick::measure::measure(*audio, rate);
        }
    }

    const double opening = measures[0].loudnessDb;
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto& m = measures[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " " << pomwick::presets::factory[i].name
                                        << ": peak " << m.peak << ", loudness " << m.loudnessDb << " dBFS");
        EXPECT_TRUE(m.finite);
        EXPECT_LT(m.peak, ceiling);
        EXPECT_GT(m.loudnessDb, audible);
        EXPECT_GT(m.loudnessDb, opening - quieterBy);
        EXPECT_LT(m.loudnessDb, opening + louderBy);
    }
}

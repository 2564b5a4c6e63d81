// Every built-in starting point rendered end to end through pomwick-render, playing its audition
// phrase (pomwick::measure::auditionPhrase), measured: finite, under the ceiling, audible, and as
// loud as the opening sound in integrated loudness (ITU-R BS.1770, libebur128) within 3 dB.

#include "SoundMeasures.h"

#include "pomwick/library/StartingPoints.h"
#include "pomwick_test/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace
{
// The output limiter's default ceiling, -1 dBFS.
const float ceiling = std::pow(10.0f, -1.0f / 20.0f);
// Browsing from one starting point to another keeps the level within this of the opening sound.
constexpr double levelWindow = 3.0;
// Rows whose level is not theirs to choose, with the reason; they are held to a wider window.
const std::map<std::size_t, const char*> givenLevels{
    {1, "Loose Strings: its output and sample gain are given"},
    {4, "Desk Tick: its output and sample gain are given"},
    {9, "Adhesive Cloud: at full output and the largest sample gain; its sound values are held to two"},
};
constexpr double givenWindow = 8.0;
// Anything under this is taken for silence.
constexpr double audible = -45.0;
constexpr double renderSeconds = 4.0;

juce::File rowFile(const juce::File& dir, std::size_t i)
{
    return dir.getChildFile("row" + juce::String(i) + ".wav");
}

// Renders rows a few at a time (each is a process of its own) and returns their audio.
std::vector<juce::AudioBuffer<float>> renderRows(const juce::File& dir, double& rate)
{
    const auto count = pomwick::presets::factory.size();
    std::vector<juce::AudioBuffer<float>> audio(count);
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
                                      juce::String(renderSeconds),
                                      "--out",
                                      rowFile(dir, i).getFullPathName()};
            const auto& row = pomwick::presets::factory[i];
            for (const auto& n : pomwick::measure::auditionPhrase(row.category, row.description))
                command.addArray({"--note", juce::String(n.note) + ":" + juce::String(n.start) + ":" +
                                                juce::String(n.length) + ":" + juce::String(n.velocity)});
            auto& process = running.emplace_back(std::make_unique<juce::ChildProcess>());
            EXPECT_TRUE(
                process->start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        }
        for (std::size_t k = 0; k < running.size(); ++k)
        {
            const auto i = first + k;
            const auto output = running[k]->readAllProcessOutput();
            EXPECT_TRUE(running[k]->waitForProcessToFinish(120000));
            EXPECT_EQ(running[k]->getExitCode(), 0u) << "row " << i << ": " << output;
            if (auto read = pomwick::measure::readWav(rowFile(dir, i), rate))
                audio[i] = std::move(*read);
        }
    }
    return audio;
}

// Mean square level in dB of both channels over [from, to) seconds.
double levelDb(const juce::AudioBuffer<float>& audio, double rate, double from, double to)
{
    const int a = static_cast<int>(from * rate);
    const int b = std::min(audio.getNumSamples(), static_cast<int>(to * rate));
    double sum = 0.0;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int n = a; n < b; ++n)
        {
            const auto x = static_cast<double>(audio.getSample(c, n));
            sum += x * x;
        }
    return b > a ? 10.0 * std::log10(sum / (audio.getNumChannels() * (b - a)) + 1e-30) : -300.0;
}
} // namespace

TEST(StartingPointRenders, FiniteUnderTheCeilingAndAsLoudAsTheOpeningSound)
{
    pomwick::test::TemporaryHome home;
    const juce::File dir(juce::String(home.root().string()));
    double rate = 48000.0;
    const auto audio = renderRows(dir, rate);
    const auto count = pomwick::presets::factory.size();
    ASSERT_EQ(audio.size(), count);
    ASSERT_GT(audio[0].getNumSamples(), 0);

    const double reference = pomwick::measure::integratedLoudness(audio[0], rate);
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto m = pomwick::measure::measure(audio[i], rate);
        const double loudness = pomwick::measure::integratedLoudness(audio[i], rate);
        SCOPED_TRACE(testing::Message()
                     << "row " << i << " " << pomwick::presets::factory[i].name << ": peak " << m.peak << ", "
                     << loudness << " LUFS against " << reference);
        EXPECT_TRUE(m.finite);
        EXPECT_LT(m.peak, ceiling);
        EXPECT_GT(m.loudnessDb, audible);
        const bool given = givenLevels.count(i) > 0;
        EXPECT_NEAR(loudness, reference, given ? givenWindow : levelWindow);
    }
}

// A loose string is left to ring: a note held four seconds still sounds at the end. A muted one
// stops when it is let go.
TEST(StartingPointRenders, LooseStringsRingAndMutedStringsStop)
{
    pomwick::test::TemporaryHome home;
    const juce::File dir(juce::String(home.root().string()));
    const auto render = [&dir](const char* row, const char* note)
    {
        const auto file = dir.getChildFile(juce::String(row) + ".wav");
        juce::ChildProcess process;
        EXPECT_TRUE(process.start(juce::StringArray{POMWICK_RENDER_PATH, "--preset", row, "--seconds", "4.5",
                                                    "--note", note, "--out", file.getFullPathName()}));
        process.readAllProcessOutput();
        EXPECT_TRUE(process.waitForProcessToFinish(60000));
        double rate = 48000.0;
        auto audio = pomwick::measure::readWav(file, rate);
        return audio ? std::move(*audio) : juce::AudioBuffer<float>();
    };
    constexpr double rate = 48000.0;

    const auto loose = render("Loose Strings", "36:0:4");
    ASSERT_GT(loose.getNumSamples(), 0);
    const double start = levelDb(loose, rate, 0.0, 0.5);
    EXPECT_GT(levelDb(loose, rate, 3.4, 3.9), start - 40.0) << "still ringing after 3.4 s";

    const auto muted = render("Muted Strings", "36:0:0.5");
    ASSERT_GT(muted.getNumSamples(), 0);
    EXPECT_LT(levelDb(muted, rate, 1.0, 1.5), levelDb(muted, rate, 0.0, 0.5) - 60.0) << "stopped when let go";
}

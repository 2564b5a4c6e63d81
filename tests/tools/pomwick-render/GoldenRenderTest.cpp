// A handful of scenes rendered end to end and held against recordings made before the engine was
// optimised: work done faster must sound the same, to within -100 dBFS of peak difference.
//
// To record the scenes again after an intended change of sound, run this test with
// POMWICK_REGENERATE_GOLDEN=1 and say why in the commit.

#include "SoundMeasures.h"

#include "pomwick_test/Subprocess.h"
#include "pomwick_test/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace
{
// The largest sample difference a scene may show: -100 dBFS.
const double tolerance = std::pow(10.0, -100.0 / 20.0);

struct Scene
{
    const char* name;
    std::vector<std::string> arguments;
};

// Two chords, the second overlapping the first's release, so voices start, steal and release.
std::vector<std::string> chords()
{
    return {"--note",          "48:0.02:0.8:0.9", "--note",          "55:0.02:0.8:0.7", "--note",
            "60:0.02:0.8:0.8", "--note",          "64:0.02:0.8:0.6", "--note",          "67:0.02:0.8:1",
            "--note",          "72:0.02:0.8:0.5", "--note",          "50:0.7:0.6:0.8",  "--note",
            "57:0.7:0.6:0.7",  "--note",          "62:0.7:0.6:0.9",  "--note",          "69:0.7:0.6:0.6"};
}

// Every layer and modulation on: the Wave layer with its filter and envelope, the Utility layer,
// both LFOs, the modulation envelope and four routes.
std::vector<std::string> everyLayer()
{
    return {"--set", "balance=0.5",       "--set", "bodyWave=5",        "--set", "bodyFilter=1",
            "--set", "bodyResonance=4",   "--set", "bodyEnvelope=1",    "--set", "objectEnvelope=1",
            "--set", "utilityEnabled=1",  "--set", "utilityFilter=1",   "--set", "modLfo1On=1",
            "--set", "modLfo1Hz=5",       "--set", "modLfo2On=1",       "--set", "modLfo2Shape=4",
            "--set", "modEnvOn=1",        "--set", "modRoute1Source=1", "--set", "modRoute1Target=1",
            "--set", "modRoute1Depth=5",  "--set", "modRoute2Source=2", "--set", "modRoute2Target=2",
            "--set", "modRoute2Depth=30", "--set", "modRoute3Source=3", "--set", "modRoute3Target=5",
            "--set", "modRoute3Depth=30", "--set", "modRoute4Source=1", "--set", "modRoute4Target=3",
            "--set", "modRoute4Depth=20"};
}

// All twelve effect slots on at 8x oversampling, with the compressor and the limiter working. The
// bitcrushers run at mix 0: a quantiser turns a rounding difference upstream into a whole step
// (about -40 dBFS at 6 bits), so at any wet mix only bit-identical engines could pass this scene.
std::vector<std::string> everyEffect()
{
    std::vector<std::string> a;
    for (const char* s : {"fxOversampleRealtime=3",
                          "fxSatOn=1",
                          "fxSatDrive=18",
                          "fxSatMix=100",
                          "fxSat2Present=1",
                          "fxSat2On=1",
                          "fxFlangeOn=1",
                          "fxFlange2Present=1",
                          "fxFlange2On=1",
                          "fxPhaseOn=1",
                          "fxPhaseStages=1",
                          "fxPhase2Present=1",
                          "fxPhase2On=1",
                          "fxCrushOn=1",
                          "fxCrushBits=6",
                          "fxCrushMix=0",
                          "fxCrush2Present=1",
                          "fxCrush2On=1",
                          "fxCrush2Mix=0",
                          "fxEnabled=1",
                          "fxCharacter=100",
                          "fxSpace=100",
                          "fxDelayOn=1",
                          "fxDelayPingPong=1",
                          "fxDelayTime=500",
                          "fxDelayFeedback=90",
                          "fxDelay2Present=1",
                          "fxDelay2On=1",
                          "fxCompOn=1",
                          "fxCompThreshold=-30",
                          "fxCompRatio=8",
                          "fxLimitOn=1",
                          "fxLimitDrive=12"})
    {
        a.push_back("--set");
        a.push_back(s);
    }
    return a;
}

std::vector<std::string> join(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Block sizes differ between scenes so that work moved from every sample to every block is checked
// at block edges that fall in different places.
std::vector<Scene> scenes()
{
    return {
        {"opening", join({chords(), {"--block", "128"}})},
        {"every-layer", join({chords(), everyLayer(), {"--block", "64"}})},
        {"full-load", join({chords(), everyLayer(), everyEffect(), {"--block", "128"}})},
        {"sketch-scrub", join({chords(), {"--sketch-style", "2:7", "--block", "100"}})},
        {"pad", join({chords(), {"--preset", "paper-lantern", "--block", "512"}})},
    };
}

juce::File goldenFile(const Scene& scene)
{
    return juce::File(POMWICK_SOURCE_DIR)
        .getChildFile("tests/tools/pomwick-render/golden")
        .getChildFile(juce::String(scene.name) + ".wav");
}
} // namespace

TEST(GoldenRenders, EveryScene_MatchesItsRecordingWithinMinus100Dbfs)
{
    pomwick::test::TemporaryHome home;
    const juce::File dir(juce::String(home.root().string()));
    const bool regenerate = std::getenv("POMWICK_REGENERATE_GOLDEN") != nullptr;

    for (const auto& scene : scenes())
    {
        SCOPED_TRACE(scene.name);
        const auto rendered = dir.getChildFile(juce::String(scene.name) + ".wav");
        auto arguments = scene.arguments;
        for (const char* a : {"--seconds", "1.5", "--out"})
            arguments.push_back(a);
        arguments.push_back(rendered.getFullPathName().toStdString());
        const auto run = pomwick::test::Subprocess::run(POMWICK_RENDER_PATH, arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;

        const auto golden = goldenFile(scene);
        if (regenerate)
        {
            ASSERT_TRUE(golden.getParentDirectory().createDirectory());
            ASSERT_TRUE(rendered.copyFileTo(golden));
            continue;
        }
        double rate = 0.0, goldenRate = 0.0;
        const auto now = pomwick::measure::readWav(rendered, rate);
        const auto then = pomwick::measure::readWav(golden, goldenRate);
        ASSERT_TRUE(now.has_value());
        ASSERT_TRUE(then.has_value()) << golden.getFullPathName();
        ASSERT_EQ(rate, goldenRate);
        ASSERT_EQ(now->getNumChannels(), then->getNumChannels());
        ASSERT_EQ(now->getNumSamples(), then->getNumSamples());

        double worst = 0.0, loudest = 0.0;
        int at = 0;
        for (int c = 0; c < now->getNumChannels(); ++c)
            for (int i = 0; i < now->getNumSamples(); ++i)
            {
                const double a = now->getSample(c, i), b = then->getSample(c, i);
                loudest = std::max(loudest, std::abs(b));
                if (!(std::abs(a - b) <= worst))
                {
                    worst = std::isfinite(a) ? std::abs(a - b) : HUGE_VAL;
                    at = i;
                }
            }
        // A silent recording would prove nothing.
        EXPECT_GT(loudest, 0.05);
        EXPECT_LE(worst, tolerance) << "peak difference " << 20.0 * std::log10(worst) << " dBFS at sample "
                                    << at;
        // The margin left is worth seeing when a change passes too.
        std::cout << scene.name << ": peak difference " << 20.0 * std::log10(worst) << " dBFS\n";
    }
}

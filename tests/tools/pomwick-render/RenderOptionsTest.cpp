#include "RenderOptions.h"

#include <gtest/gtest.h>

using pomwick::render::Options;
using pomwick::render::parseOptions;

namespace
{
juce::StringArray args(const char* line)
{
    return juce::StringArray::fromTokens(line, " ", "");
}
} // namespace

TEST(RenderOptions, ReadsEveryOption)
{
    const auto parsed = parseOptions(
        args("--set balance=0 --set bodyWave=2 --note 69:0:1 --note 60:0.5:0.25:0.5 --seconds 3 "
             "--rate 44100 --block 64 --out x.wav --save-state s.bin --midi m.mid --state t.bin"));
    ASSERT_TRUE(parsed.options) << parsed.error;
    const auto& o = *parsed.options;
    EXPECT_EQ(o.mode, Options::Mode::render);
    ASSERT_EQ(o.sets.size(), 2u);
    EXPECT_EQ(o.sets[1].first, "bodyWave");
    EXPECT_EQ(o.sets[1].second, 2.0f);
    ASSERT_EQ(o.notes.size(), 2u);
    EXPECT_EQ(o.notes[0].note, 69);
    EXPECT_EQ(o.notes[0].velocity, 0.8f);
    EXPECT_DOUBLE_EQ(o.notes[1].start, 0.5);
    EXPECT_FLOAT_EQ(o.notes[1].velocity, 0.5f);
    EXPECT_DOUBLE_EQ(*o.seconds, 3.0);
    EXPECT_EQ(o.rate, 44100.0);
    EXPECT_EQ(o.block, 64);
    EXPECT_TRUE(o.out && o.saveState && o.midi && o.state);
}

TEST(RenderOptions, RefusesBadArgumentsWithOneLine)
{
    const char* bad[] = {
        "--frobnicate",    "--set balance",  "--set =3",       "--set balance=abc",
        "--note 69:0",     "--note 128:0:1", "--note 60:-1:1", "--note 60:0:0",
        "--note 60:0:1:2", "--rate 100",     "--rate",         "--block 0",
        "--block 1.5",     "--seconds -1",   "--out",          "--note 60.5:0:1",
    };
    for (const char* line : bad)
    {
        const auto parsed = parseOptions(args(line));
        EXPECT_FALSE(parsed.options) << line;
        EXPECT_FALSE(parsed.error.isEmpty()) << line;
        EXPECT_FALSE(parsed.error.containsChar('\n')) << line;
    }
}

TEST(RenderOptions, ReadsReadyMadeSketchesAndSurpriseSeeds)
{
    auto parsed = parseOptions(args("--sketch-picture 12 --surprise 18446744073709551615"));
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->sketchPicture, 12);
    EXPECT_FALSE(parsed.options->sketchSeed);
    EXPECT_EQ(parsed.options->surprise, ~std::uint64_t{0});

    parsed = parseOptions(args("--sketch-picture 53:4294967295"));
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->sketchSeed, 4294967295u);

    parsed = parseOptions(args("--sketch-picture 3 --sketch-style 5:7"));
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_FALSE(parsed.options->sketchPicture); // the last sketch option wins
    EXPECT_EQ(parsed.options->sketchStyle, 5);
    EXPECT_EQ(parsed.options->sketchSeed, 7u);

    for (const char* line : {"--sketch-picture 54", "--sketch-picture -1", "--sketch-picture 1:4294967296",
                             "--sketch-style 6:1", "--sketch-style 2", "--sketch-style 2:x", "--surprise",
                             "--surprise 18446744073709551616", "--surprise -3", "--sketch-picture"})
    {
        const auto bad = parseOptions(args(line));
        EXPECT_FALSE(bad.options) << line;
        EXPECT_FALSE(bad.error.containsChar('\n')) << line;
    }
}

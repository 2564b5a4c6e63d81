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

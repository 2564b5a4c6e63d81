/*
 * Checks how a command line becomes options, without starting the tool. A line of text is split
 * into arguments and parsed, and the result holds either the options or an error, so a test
 * asserts that the options are there before it reads them. The refusals check the error for being
 * one line or for its words, and the later tests also look at the option table and at the input
 * and output files derived from the options.
 */
#include "RenderOptions.h"

#include <gtest/gtest.h>

using pomwick::render::Options;
using pomwick::render::parseOptions;

namespace
{
// Splits the line at spaces, so the values in these lines are written without any.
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
    // The first note gives no velocity and gets 0.8; the second gives 0.5 as its fourth part.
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
    // A note is key:start:length with an optional velocity: a missing length, a key above 127, a
    // negative start, a length of 0 and a velocity of 2 are refused, and so is a key that is not
    // whole.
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
    // The largest 64-bit seed must come through exactly, so it cannot pass through a double on the
    // way; one more is refused below.
    auto parsed = parseOptions(args("--sketch-picture 12 --surprise 18446744073709551615"));
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->sketchPicture, 12);
    // A picture may come without a seed, and then the seed stays unset rather than 0.
    EXPECT_FALSE(parsed.options->sketchSeed);
    EXPECT_EQ(parsed.options->surprise, ~std::uint64_t{0});

    parsed = parseOptions(args("--sketch-picture 53:4294967295"));
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->sketchSeed, 4294967295u);

    parsed = parseOptions(args("--sketch-style 5:7"));
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_FALSE(parsed.options->sketchPicture);
    EXPECT_EQ(parsed.options->sketchStyle, 5);
    EXPECT_EQ(parsed.options->sketchSeed, 7u);

    // Picture 53, style 5 and a seed of 4294967295 were accepted above; 54, 6 and 4294967296 are
    // each one past that edge. A style without a seed is refused, unlike a picture.
    for (const char* line : {"--sketch-picture 54", "--sketch-picture -1", "--sketch-picture 1:4294967296",
                             "--sketch-style 6:1", "--sketch-style 2", "--sketch-style 2:x", "--surprise",
                             "--surprise 18446744073709551616", "--surprise -3", "--sketch-picture"})
    {
        const auto bad = parseOptions(args(line));
        EXPECT_FALSE(bad.options) << line;
        EXPECT_FALSE(bad.error.containsChar('\n')) << line;
    }
}

TEST(RenderOptions, AnOptionIsGivenOnceUnlessItMayBeRepeated)
{
    // Each of these used to keep only one of its values, silently.
    const std::pair<const char*, const char*> refused[] = {
        {"--out a.wav --out b.wav", "--out may be given only once."},
        {"--state a --state b", "--state may be given only once."},
        {"--seconds 1 --seconds 2", "--seconds may be given only once."},
        {"--preset 1 --preset 2", "--preset may be given only once."},
        {"--save-patch a --save-patch b", "--save-patch may be given only once."},
        {"--info --info", "--info may be given only once."},
        {"--sketch-picture 3 --sketch-style 5:7",
         "--sketch-picture and --sketch-style cannot be used together."},
        {"--sketch-style 5:7 --sketch-picture 3",
         "--sketch-picture and --sketch-style cannot be used together."},
        {"--patch p --state s", "--state and --patch cannot be used together."},
    };
    for (const auto& [line, error] : refused)
    {
        const auto parsed = parseOptions(args(line));
        EXPECT_FALSE(parsed.options) << line;
        // The whole sentence is compared, and the sketch conflict reads the same in either order.
        EXPECT_EQ(parsed.error, error) << line;
    }

    const auto parsed = parseOptions(args("--note 60:0:1 --note 64:0:1 --set balance=0 --set balance=1 "
                                          "--cue slate@1 --cue slate@2 --mascot short@1 --mascot long@2"));
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->notes.size(), 2u);
    EXPECT_EQ(parsed.options->sets.size(), 2u);
    // Cues and mascot calls land in one list, two of each making four requests.
    EXPECT_EQ(parsed.options->sceneRequests.size(), 4u);
    for (const auto& row : pomwick::render::optionTable())
    {
        // The flag and the help text must agree in both directions: a repeatable row says so, and
        // no other row does.
        const bool repeatable = (row.modes & pomwick::render::OptionSpec::repeatable) != 0;
        EXPECT_EQ(juce::String(row.help).contains("may be repeated"), repeatable) << row.name;
    }
}

TEST(RenderOptions, AnOutputPathEndingInASlashNamesAFolder)
{
    // A juce::File drops a trailing slash, so this has to be caught while the argument is still
    // text.
    for (const char* line : {"--out new.wav/", "--save-state s/", "--save-patch p/"})
    {
        const auto parsed = parseOptions(args(line));
        EXPECT_FALSE(parsed.options) << line;
        EXPECT_TRUE(parsed.error.contains("names a folder, not a regular file")) << parsed.error;
    }
}

TEST(RenderOptions, PatchFilesAreAnInputAndAnOutput)
{
    const auto parsed = parseOptions(args("--patch in.pomwick --save-patch out.pomwick"));
    ASSERT_TRUE(parsed.options) << parsed.error;
    ASSERT_EQ(parsed.options->inputs().size(), 1u);
    EXPECT_EQ(parsed.options->inputs()[0].getFileName(), "in.pomwick");
    ASSERT_EQ(parsed.options->outputs().size(), 1u);
    EXPECT_EQ(parsed.options->outputs()[0].getFileName(), "out.pomwick");
    // The sound options tell --info which sound to report on.
    EXPECT_TRUE(parseOptions(args("--info --patch in.pomwick --set fxDelayOn=1 --preset 3")).options);
}

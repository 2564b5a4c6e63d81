#include "pomwick_test/AudioFiles.h"
#include "pomwick_test/SeedCorpus.h"

#include "pomwick/model/Result.h"
#include "pomwick/sources/AudioFileInput.h"
#include "pomwick_test/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using pomwick::audiofile::prepare;
using pomwick::control::Result;
using pomwick::test::AudioFileSpec;
using Format = AudioFileSpec::Format;

namespace
{
const juce::String unreadable = "Could not read that sound. Try a mono or stereo WAV or AIFF.";
const juce::String tooLong = "That sound is longer than 30 seconds. Trim it and try again.";
const juce::String choose = "Choose a WAV or AIFF sound, up to 30 seconds.";

class AudioFileInput : public ::testing::Test
{
protected:
    pomwick::test::TemporaryHome home;
    juce::File dir{juce::String(home.root().string())};

    juce::File make(const juce::String& name, const AudioFileSpec& spec)
    {
        const auto file = dir.getChildFile(name);
        EXPECT_TRUE(pomwick::test::writeAudioFile(file, spec)) << name;
        return file;
    }

    juce::File bytes(const juce::String& name, const juce::MemoryBlock& data)
    {
        const auto file = dir.getChildFile(name);
        EXPECT_TRUE(file.replaceWithData(data.getData(), data.getSize()));
        return file;
    }
};
} // namespace

TEST_F(AudioFileInput, DecodesEveryFormatRateAndDepthTo48kHz)
{
    struct Case
    {
        const char* name;
        Format format;
        double rate;
        int channels, bits;
        bool floatingPoint;
    };
    const Case cases[] = {
        {"m8.wav", Format::wav, 8000, 1, 8, false},
        {"s16.WAV", Format::wav, 22050, 2, 16, false},
        {"m24.wav", Format::wav, 44100, 1, 24, false},
        {"s32.wav", Format::wav, 48000, 2, 32, false},
        {"float.wav", Format::wav, 96000, 2, 32, true},
        {"m16.aif", Format::aiff, 11025, 1, 16, false},
        {"s24.Aiff", Format::aiff, 88200, 2, 24, false},
        {"m8.AIF", Format::aiff, 32000, 1, 8, false},
        {"s24-192.aiff", Format::aiff, 192000, 2, 24, false},
        {"m16-176.wav", Format::wav, 176400, 1, 16, false},
    };
    for (const auto& c : cases)
    {
        // Half a second of a 440 Hz sine at -12 dBFS.
        AudioFileSpec spec{
            c.format, c.rate, c.channels, c.bits, c.floatingPoint, static_cast<juce::int64>(c.rate / 2), {}};
        const auto prepared = prepare(make(c.name, spec));
        ASSERT_EQ(prepared.code, Result::success) << c.name << ": " << prepared.message;
        EXPECT_TRUE(prepared.message.isEmpty());
        const auto& s = *prepared.source;
        const auto frames =
            static_cast<std::size_t>(std::llround(static_cast<double>(spec.frames) * 48000.0 / c.rate));
        EXPECT_EQ(s.frames(), frames) << c.name;
        EXPECT_EQ(s.mono(), c.channels == 1) << c.name;
        EXPECT_EQ(s.right.size(), c.channels == 2 ? frames : 0u) << c.name;
        EXPECT_EQ(s.objectIndex, -1);
        EXPECT_EQ(s.sampleRate, 48000.0);
        EXPECT_GT(s.mipLevels(), 0u) << c.name;
        EXPECT_EQ(juce::String(s.name), juce::File::createFileWithoutCheckingPath("/" + juce::String(c.name))
                                            .getFileNameWithoutExtension());
        // The level survives the conversion (within the 8-bit files' rounding).
        float peak = 0.0f;
        for (std::size_t i = 1000; i < frames - 1000; ++i)
            peak = std::max(peak, std::abs(s.left[i]));
        EXPECT_NEAR(peak, 0.25f, c.bits == 8 ? 0.01f : 0.002f) << c.name;
    }
}

TEST_F(AudioFileInput, LengthsAtTheEdges)
{
    struct Case
    {
        const char* name;
        double rate;
        juce::int64 frames;
        int code;
        std::size_t outputFrames;
    };
    const Case cases[] = {
        {"one-frame.wav", 8000, 1, Result::unavailable, 0},
        {"two-frames.wav", 8000, 2, Result::success, 12},
        {"exactly-30s.wav", 192000, 30 * 192000, Result::success, 1440000},
        {"30.001s.wav", 192000, 30 * 192000 + 192, Result::tooLong, 0},
        {"30s-at-44k.wav", 44100, 30 * 44100, Result::success, 1440000},
    };
    for (const auto& c : cases)
    {
        const auto prepared = prepare(make(c.name, {Format::wav, c.rate, 1, 16, false, c.frames, {}}));
        EXPECT_EQ(prepared.code, c.code) << c.name << ": " << prepared.message;
        if (c.code == Result::success)
            EXPECT_EQ(prepared.source->frames(), c.outputFrames) << c.name;
        else
            EXPECT_EQ(prepared.source, nullptr);
    }
    EXPECT_EQ(prepare(dir.getChildFile("30.001s.wav")).message, tooLong);
    EXPECT_EQ(prepare(dir.getChildFile("one-frame.wav")).message, unreadable);
}

TEST_F(AudioFileInput, A48kHzFileIsCopiedSampleForSample)
{
    AudioFileSpec spec{Format::wav, 48000, 2, 32, true, 5000, [](int c, juce::int64 i) {
                           return static_cast<float>((i * 7919 + c * 104729) % 2001 - 1000) / 1001.0f;
                       }};
    const auto prepared = prepare(make("copy.wav", spec));
    ASSERT_EQ(prepared.code, Result::success);
    for (juce::int64 i = 0; i < 5000; ++i)
    {
        ASSERT_EQ(prepared.source->left[static_cast<std::size_t>(i)], spec.sample(0, i)) << i;
        ASSERT_EQ(prepared.source->right[static_cast<std::size_t>(i)], spec.sample(1, i)) << i;
    }
}

TEST_F(AudioFileInput, LoudFilesAreScaledDownAndQuietOnesLeftAlone)
{
    // Left peaks at 2.0: both channels are halved. A file peaking at 0.5 stays as it is.
    const auto loud =
        prepare(make("loud.wav", {Format::wav, 48000, 2, 32, true, 4800, [](int c, juce::int64 i) {
                                      return c == 0 ? (i == 100 ? 2.0f : 0.1f) : 0.4f;
                                  }}));
    ASSERT_EQ(loud.code, Result::success);
    EXPECT_FLOAT_EQ(loud.source->left[100], 1.0f);
    EXPECT_FLOAT_EQ(loud.source->left[0], 0.05f);
    EXPECT_FLOAT_EQ(loud.source->right[0], 0.2f);
    const auto quiet = prepare(make("quiet.wav", {Format::wav, 48000, 1, 32, true, 4800,
                                                  [](int, juce::int64 i) { return i == 7 ? 0.5f : 0.0f; }}));
    ASSERT_EQ(quiet.code, Result::success);
    EXPECT_FLOAT_EQ(quiet.source->left[7], 0.5f);
}

TEST_F(AudioFileInput, NamesComeFromTheFileCutTo80Characters)
{
    const auto longName = juce::String::repeatedString("n", 100);
    const auto prepared = prepare(make(longName + ".wav", {}));
    ASSERT_EQ(prepared.code, Result::success);
    EXPECT_EQ(juce::String(prepared.source->name), juce::String::repeatedString("n", 80));
    const auto accented = prepare(make(juce::String::fromUTF8("caf\xc3\xa9 clink.aiff"),
                                       {Format::aiff, 48000, 1, 16, false, 4800, {}}));
    ASSERT_EQ(accented.code, Result::success);
    EXPECT_EQ(juce::String::fromUTF8(accented.source->name.c_str()),
              juce::String::fromUTF8("caf\xc3\xa9 clink"));
}

TEST_F(AudioFileInput, RefusesWhatItCannotUseWithTheRightSentence)
{
    const auto wav = pomwick::test::audioFileBytes({});
    const auto threeChannels = make("three.wav", {Format::wav, 48000, 3, 16, false, 4800, {}});
    // An extensible WAV file declaring 187 channels: JUCE's reader would build a speaker layout
    // beyond its channel types for it.
    juce::MemoryBlock manyChannels;
    ASSERT_TRUE(threeChannels.loadFileAsData(manyChannels));
    for (std::size_t i = 12; i + 10 < manyChannels.getSize(); ++i)
        if (std::memcmp(static_cast<const char*>(manyChannels.getData()) + i, "fmt ", 4) == 0)
        {
            manyChannels[i + 10] = static_cast<char>(187);
            break;
        }
    const auto folder = dir.getChildFile("folder.wav");
    ASSERT_TRUE(folder.createDirectory());
    const auto fifo = dir.getChildFile("fifo.wav");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // Damaged copies of a good file.
    const auto patched = [&](const char* name, std::size_t offset, std::initializer_list<std::uint8_t> values)
    {
        juce::MemoryBlock copy(wav);
        std::size_t at = offset;
        for (const auto v : values)
            copy[at++] = static_cast<char>(v);
        return bytes(name, copy);
    };
    const auto cut = [&](const char* name, std::size_t size)
    { return bytes(name, juce::MemoryBlock(wav.getData(), std::min(size, wav.getSize()))); };
    // The canonical header JUCE writes: the format chunk at 12..35 follows a JUNK chunk reserved
    // for a 64-bit header; find the fields instead of assuming offsets.
    const auto find = [&](const char* id)
    {
        const auto text = juce::String::createStringFromData(wav.getData(), 200);
        for (std::size_t i = 12; i + 4 < wav.getSize(); ++i)
            if (std::memcmp(static_cast<const char*>(wav.getData()) + i, id, 4) == 0)
                return i;
        ADD_FAILURE() << id;
        return std::size_t{0};
    };
    const auto fmt = find("fmt ");
    const auto data = find("data");

    const struct
    {
        juce::File file;
        int code;
        juce::String message;
    } cases[] = {
        {make("sound.mp3", {}), Result::refused, choose}, // WAV content under another name
        {make("sound", {}), Result::refused, choose},
        {dir.getChildFile("missing.wav"), Result::unavailable, unreadable},
        {folder, Result::unavailable, unreadable},
        {fifo, Result::unavailable, unreadable},
        {threeChannels, Result::unavailable, unreadable},
        {bytes("187-channels.wav", manyChannels), Result::unavailable, unreadable},
        {cut("empty.wav", 0), Result::unavailable, unreadable},
        {cut("truncated-header.wav", 20), Result::unavailable, unreadable},
        {cut("data-longer-than-file.wav", wav.getSize() / 2), Result::unavailable, unreadable},
        {patched("four-gigabytes.wav", data + 4, {0xf0, 0xff, 0xff, 0xff}), Result::unavailable, unreadable},
        {patched("rate-zero.wav", fmt + 12, {0, 0, 0, 0}), Result::unavailable, unreadable},
        {patched("rate-absurd.wav", fmt + 12, {0x00, 0xca, 0x9a, 0x3b}), Result::unavailable, unreadable},
        {patched("rate-7999.wav", fmt + 12, {0x3f, 0x1f, 0, 0}), Result::unavailable, unreadable},
        {patched("channels-absurd.wav", fmt + 10, {0xff, 0x00}), Result::unavailable, unreadable},
        {patched("channels-zero.wav", fmt + 10, {0x00, 0x00}), Result::unavailable, unreadable},
    };
    for (const auto& c : cases)
    {
        const auto prepared = prepare(c.file);
        EXPECT_EQ(prepared.code, c.code) << c.file.getFileName();
        EXPECT_EQ(prepared.message, c.message) << c.file.getFileName();
        EXPECT_EQ(prepared.source, nullptr) << c.file.getFileName();
    }
}

TEST_F(AudioFileInput, ReadsFromMemoryLikeFromAFile)
{
    const auto bytes = pomwick::test::audioFileBytes({Format::aiff, 44100, 2, 24, false, 4410, {}});
    const auto prepared =
        prepare(std::make_unique<juce::MemoryInputStream>(bytes.getData(), bytes.getSize(), false), "x.aif");
    ASSERT_EQ(prepared.code, Result::success) << prepared.message;
    EXPECT_EQ(prepared.source->frames(), 4800u);
    EXPECT_EQ(
        prepare(std::make_unique<juce::MemoryInputStream>(bytes.getData(), bytes.getSize(), false), "x.flac")
            .code,
        Result::refused);
}

// The seed corpus of the fuzz target over `prepare` on in-memory bytes is made here: with
// POMWICK_WRITE_CORPUS=1 the test writes it, otherwise it checks the committed seeds are current.
TEST(AudioFileInputCorpus, FuzzSeedsAreTheOnesThisTestMakes)
{
    using pomwick::test::audioFileBytes;
    const auto tiny = [](float scale)
    {
        return [scale](int c, juce::int64 i)
        { return scale * static_cast<float>((i * 37 + c * 11) % 17 - 8) / 8.0f; };
    };
    const std::pair<const char*, juce::MemoryBlock> seeds[] = {
        {"mono16.wav", audioFileBytes({Format::wav, 8000, 1, 16, false, 64, tiny(0.5f)})},
        {"stereo24.wav", audioFileBytes({Format::wav, 44100, 2, 24, false, 48, tiny(0.9f)})},
        {"float-loud.wav", audioFileBytes({Format::wav, 96000, 1, 32, true, 40, tiny(3.0f)})},
        {"eight-bit.wav", audioFileBytes({Format::wav, 22050, 1, 8, false, 30, tiny(1.0f)})},
        {"three-channels.wav", audioFileBytes({Format::wav, 48000, 3, 16, false, 8, tiny(1.0f)})},
        {"mono16.aiff", audioFileBytes({Format::aiff, 11025, 1, 16, false, 64, tiny(0.5f)})},
        {"stereo24.aiff", audioFileBytes({Format::aiff, 192000, 2, 24, false, 96, tiny(0.7f)})},
    };
    // The fuzz target reads inputs starting with 'F' (AIFF's "FORM") under an AIFF name.
    for (const auto& [name, bytes] : seeds)
        pomwick::test::expectSeed("audio_file", name, bytes.getData(), bytes.getSize());
}

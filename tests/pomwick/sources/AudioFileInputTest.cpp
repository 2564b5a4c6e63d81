#include "pomwick_test/AudioFiles.h"
#include "pomwick_test/SeedCorpus.h"

#include "pomwick/model/Result.h"
#include "pomwick/sources/AiffHeader.h"
#include "pomwick/sources/AudioFileInput.h"
#include "pomwick_test/TestEnvironment.h"
#include "pomwick_test/TimeLimit.h"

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

namespace
{
// AIFF and AIFC files built chunk by chunk, so that a test can set any field.
struct Chunk
{
    std::string id;
    std::string body;
};

std::string bigEndian(std::uint64_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
}

// A whole number of hertz as an 80-bit extended number.
std::string extended(std::uint32_t rate)
{
    int shift = 0;
    while ((rate >> shift) > 1)
        ++shift;
    return bigEndian(16383u + static_cast<unsigned>(shift), 2) +
           bigEndian(static_cast<std::uint64_t>(rate) << (63 - shift), 8);
}

Chunk comm(int channels, std::uint32_t frames, int bits, std::uint32_t rate, const char* encoding = nullptr)
{
    auto body = bigEndian(static_cast<std::uint16_t>(channels), 2) + bigEndian(frames, 4) +
                bigEndian(static_cast<std::uint16_t>(bits), 2) + extended(rate);
    if (encoding != nullptr)
        body += std::string(encoding, 4) + std::string("\0\0", 2);
    return {"COMM", body};
}

Chunk ssnd(const std::string& samples, std::uint32_t offset = 0, std::uint32_t blockSize = 0)
{
    return {"SSND", bigEndian(offset, 4) + bigEndian(blockSize, 4) + std::string(offset, 'x') + samples};
}

// `formSizeChange` is added to the true FORM size.
juce::MemoryBlock aiffBytes(const char* type, const std::vector<Chunk>& chunks, int formSizeChange = 0)
{
    std::string body = type;
    for (const auto& c : chunks)
    {
        body += c.id + bigEndian(c.body.size(), 4) + c.body;
        if (c.body.size() % 2 == 1)
            body += '\0';
    }
    const auto file = "FORM" + bigEndian(body.size() + static_cast<std::size_t>(formSizeChange), 4) + body;
    return {file.data(), file.size()};
}

// Sixteen-bit big-endian samples from a list of values.
std::string pcm16(std::initializer_list<int> values)
{
    std::string out;
    for (const int v : values)
        out += bigEndian(static_cast<std::uint16_t>(v), 2);
    return out;
}

// The 271-byte file found by fuzzing: three FORM headers, and a bit depth of 0x8010 that JUCE's reader
// takes for 4,294,934,544 bits, a frame too wide for its copy buffer, so it read nothing for ever.
constexpr const char* fuzzedAiff =
    "Rk9STQAAAK5BSUZGQ09NTQAAABIAAQAAAECAEEAMus4AAAAAAAAAAADAANgA8AAIAEEAOEZPUk0AAACuQUlGRkNPTU0AAAASAAEAAABA"
    "ABDA////////AAAAAAAAAMAAyADgAPgAEAAoAEAA0ADoGAAAAAAwAMAA2AAAAFNTTkQAAAAAAIgAAAAAAADAANgA8AAIAEEAOEZPUk0A"
    "AACuQUlGRkNPTU0AAAASAAEAAABAABDA////////AAAAAAAAAMAAyADgAPgAEAAoAEAA0ADoGAAAAAAwAMAA2ADwAAgAIAA4AMgA4AD4"
    "ABAAKABAANAA6IAAABj4gBBXQVZFACgAANgA8ABACAD/AADQAA==";

juce::MemoryBlock fuzzedAiffBytes()
{
    juce::MemoryOutputStream out;
    juce::Base64::convertFromBase64(out, fuzzedAiff);
    return out.getMemoryBlock();
}

pomwick::audiofile::Prepared prepareBytes(const juce::MemoryBlock& bytes, const juce::String& name)
{
    return prepare(std::make_unique<juce::MemoryInputStream>(bytes, true), name);
}
} // namespace

TEST_F(AudioFileInput, TheFuzzedAiffIsRefusedAtOnce)
{
    const auto bytes = fuzzedAiffBytes();
    ASSERT_EQ(bytes.getSize(), 271u);
    // From memory (as the fuzz target reads it) and from a file (as the application does).
    const auto file = this->bytes("hang.aiff", bytes);
    const auto inMemory = pomwick::test::withinTime<pomwick::audiofile::Prepared>(
        std::chrono::seconds(15), [bytes] { return prepareBytes(bytes, "hang.aiff"); });
    const auto fromFile = pomwick::test::withinTime<pomwick::audiofile::Prepared>(
        std::chrono::seconds(15), [file] { return prepare(file); });
    for (const auto* prepared : {&inMemory, &fromFile})
    {
        ASSERT_TRUE(prepared->has_value()) << "The import did not end.";
        EXPECT_EQ((*prepared)->code, Result::unavailable);
        EXPECT_EQ((*prepared)->message, unreadable);
        EXPECT_EQ((*prepared)->source, nullptr);
    }
}

TEST_F(AudioFileInput, ChecksTheWholeAiffHeaderBeforeReading)
{
    const auto mono = pcm16({100, -200, 300, -400});
    const std::vector<std::pair<const char*, juce::MemoryBlock>> refused{
        {"bits 0x8010", aiffBytes("AIFF", {comm(1, 4, 0x8010, 48000), ssnd(mono)})},
        {"bits 12", aiffBytes("AIFF", {comm(1, 4, 12, 48000), ssnd(mono)})},
        {"no channels", aiffBytes("AIFF", {comm(0, 4, 16, 48000), ssnd(mono)})},
        {"three channels", aiffBytes("AIFF", {comm(3, 2, 16, 48000), ssnd(pcm16({1, 2, 3, 4, 5, 6}))})},
        {"one frame", aiffBytes("AIFF", {comm(1, 1, 16, 48000), ssnd(mono)})},
        {"rate 7999", aiffBytes("AIFF", {comm(1, 4, 16, 7999), ssnd(mono)})},
        {"rate 192001", aiffBytes("AIFF", {comm(1, 4, 16, 192001), ssnd(mono)})},
        {"more frames than data", aiffBytes("AIFF", {comm(1, 5, 16, 48000), ssnd(mono)})},
        {"offset past the data",
         aiffBytes("AIFF", {comm(1, 4, 16, 48000), {"SSND", bigEndian(9, 4) + bigEndian(0, 4) + mono}})},
        {"offset leaving too little",
         aiffBytes("AIFF", {comm(1, 4, 16, 48000), {"SSND", bigEndian(2, 4) + bigEndian(0, 4) + mono}})},
        {"block size past the chunk",
         aiffBytes("AIFF", {comm(1, 4, 16, 48000), {"SSND", bigEndian(0, 4) + bigEndian(9, 4) + mono}})},
        {"no sound data", aiffBytes("AIFF", {comm(1, 4, 16, 48000)})},
        {"no COMM", aiffBytes("AIFF", {ssnd(mono)})},
        {"two COMM", aiffBytes("AIFF", {comm(1, 4, 16, 48000), comm(1, 2, 16, 48000), ssnd(mono)})},
        {"two SSND", aiffBytes("AIFF", {comm(1, 4, 16, 48000), ssnd(mono), ssnd(mono)})},
        {"FORM longer than the file", aiffBytes("AIFF", {comm(1, 4, 16, 48000), ssnd(mono)}, 2)},
        {"chunk past the FORM", aiffBytes("AIFF", {comm(1, 4, 16, 48000), ssnd(mono)}, -2)},
        // Four bytes, too few for a chunk header.
        {"bytes left after the last chunk", aiffBytes("AIFF", {comm(1, 4, 16, 48000), ssnd(mono), {"", ""}})},
        {"not AIFF", aiffBytes("AIFX", {comm(1, 4, 16, 48000), ssnd(mono)})},
        {"compressed", aiffBytes("AIFC", {comm(1, 4, 16, 48000, "ima4"), ssnd(mono)})},
        {"16-bit float", aiffBytes("AIFC", {comm(1, 4, 16, 48000, "fl32"), ssnd(mono)})},
        {"COMM of 20 bytes", aiffBytes("AIFF", {{"COMM", comm(1, 4, 16, 48000).body + "ab"}, ssnd(mono)})},
        {"another AIFC version",
         aiffBytes("AIFC", {{"FVER", bigEndian(3, 4)}, comm(1, 4, 16, 48000, "NONE"), ssnd(mono)})},
    };
    // Under a time limit: JUCE's reader loops for ever on some of these.
    const auto outcomes = pomwick::test::withinTime<std::vector<pomwick::audiofile::Prepared>>(
        std::chrono::seconds(15),
        [refused]
        {
            std::vector<pomwick::audiofile::Prepared> all;
            for (const auto& r : refused)
                all.push_back(prepareBytes(r.second, "damaged.aiff"));
            return all;
        });
    ASSERT_TRUE(outcomes.has_value()) << "An import did not end.";
    for (std::size_t i = 0; i < refused.size(); ++i)
    {
        EXPECT_EQ((*outcomes)[i].code, Result::unavailable) << refused[i].first;
        EXPECT_EQ((*outcomes)[i].message, unreadable) << refused[i].first;
    }

    // What the check lets through is read as written: chunks in any order, an odd-sized chunk and
    // its pad byte, an SSND offset, little-endian and float AIFC.
    const auto floats = [](std::initializer_list<float> values)
    {
        std::string out;
        for (const float v : values)
        {
            std::uint32_t bits;
            std::memcpy(&bits, &v, 4);
            out += bigEndian(bits, 4);
        }
        return out;
    };
    const std::string sowt{"\x00\x40\x00\xc0\x00\x20\x00\xe0", 8};
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        std::vector<float> left, right;
    } taken[] = {
        {"plain",
         aiffBytes("AIFF", {comm(1, 4, 16, 48000), ssnd(pcm16({16384, -16384, 8192, 0}))}),
         {0.5f, -0.5f, 0.25f, 0.0f},
         {}},
        {"data first, odd chunk, offset",
         aiffBytes("AIFF", {ssnd(pcm16({8192, -8192}), 4), {"NAME", "odd"}, comm(1, 2, 16, 48000)}),
         {0.25f, -0.25f},
         {}},
        {"little-endian stereo",
         aiffBytes("AIFC", {{"FVER", bigEndian(0xA2805140u, 4)}, comm(2, 2, 16, 48000, "sowt"), ssnd(sowt)}),
         {0.5f, 0.25f},
         {-0.5f, -0.25f}},
        {"float",
         aiffBytes("AIFC", {comm(1, 3, 32, 48000, "fl32"), ssnd(floats({0.75f, -0.125f, 0.0f}))}),
         {0.75f, -0.125f, 0.0f},
         {}},
        // JUCE's reader is made to skip the category chunk: it read a tag's three bytes from the last
        // byte of the chunk's copy.
        {"an Apple Loops category chunk",
         aiffBytes("AIFF",
                   {comm(1, 2, 16, 48000), {"cate", std::string(54, '\0') + "R"}, ssnd(pcm16({8192, 0}))}),
         {0.25f, 0.0f},
         {}},
    };
    for (const auto& t : taken)
    {
        const auto prepared = prepareBytes(t.bytes, "good.aiff");
        ASSERT_EQ(prepared.code, Result::success) << t.what << ": " << prepared.message;
        EXPECT_EQ(prepared.source->left, t.left) << t.what;
        EXPECT_EQ(prepared.source->right, t.right) << t.what;
    }
}

namespace
{
// Found by fuzzing: a WAV file whose "cue " chunk claims 16 MB in a file of 356 bytes. JUCE's reader
// allocated the 16 MB and made strings for the 700,000 cue points it could hold, about ten seconds
// under the sanitizers; a chunk claiming 4 GB would take the memory and minutes.
constexpr const char* fuzzedWav = "UklGRgABAABXQVZFSlVOSzQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                  "AAAAAAAAAAAAAAAAAAAAAAZm10IBAAAAAD"
                                  "AAEAACMBd3d3d3d3d3d3Y3VlIADb/QAEACAAnJ6Lnl////"
                                  "8AABAAAAADAAEAAHcBd3d3d3d3d3d3Y3VlIADcBQAEACAAnJ6Lnl////8AAEDA"
                                  "AMTExMTExMTExMTExMTExMTExMTExMTExMTExMTExMTExMTExMTExMTExMTExADwv0ZPUk0AAE"
                                  "C/AADAAAAAAJA/AAAQQAAAQMAAAPC/AABAZWVl"
                                  "ZWVlZWVlZWVlZWVlZWVlZWVlZWVlZWVlZWVlZWVlZWVlZWVlZWVlZWVlZWVlZUpVTks0AAAAAA"
                                  "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                  "AAAAAAAAAAAAAAAAAAAAAMDK//8/PwAAKEA=";

// Found by fuzzing: a WAV file whose "axml" chunk is not UTF-8. JUCE's reader parses the chunk as
// XML, and its parser stepped past the end of the text (AddressSanitizer).
constexpr const char* fuzzedAxmlWav =
    "UklGRoABAABXQVZFYWNpZDQAAAD+//+dAAD4ABAAKABAANAA6AAAABgAMADABNgA8AAIACAAOADIAOAI+AAQACgAQA"
    "AAAAQAYXhtbAAAAABmbXQgEAAAAAEAAgBErAAAmAkEAAYAGABheG1sIAEAAM3MzNXNBLwguGVmVjK+483NBLwguGVm"
    "VjG+483MjGZmDmJlJnSZOTMzzMzjnJNmDjMzm5mZOWZmxszMzQS8ILhlZlYxvuPNzIxmZg5iZSZ0mTkzM8zM45yTZg"
    "4zM5uZmTlmZsbMzGSZmfEzM5vMzBxmZpkE8ZqVDmJleHSZOTMB//////////8zm5mZOWZmxozMZJmZ8TMzm0CZOTMz"
    "zMzjnJNmDjMz/wabmZk5ZmbGzMxkmZnxMzObzMwcZmaZ//GalQ5iZXh0mTkzAf//////////M5uZmTlmZsbMzGSZmf"
    "EzM5tAELuAAAAAAAAAxplHM3PMigAEV0FWRWFjaWQ1AAAAif4j5/89+/8AIABiZQAAgABBAAD//0+AAA/kAQ==";

// Found by fuzzing: an AIFF file with "cate" chunks (Apple Loops categories). JUCE's reader steps
// through their tags 50 bytes at a time and looked at three bytes where fewer were left in its copy
// of the chunk (AddressSanitizer).
constexpr const char* fuzzedCateAiff =
    "Rk9STQAAAm5BSUZGQ09NTQAAABIAAgAAACIACEANaHkCAIBQAABTU05EAAAAfwAAAAAAAAAApmZmIZmZyAAAQzPppplGJDKZT1JN"
    "M8gAACzMzOmZmU5mZgszs7GZmSzMzNMzUklGRgCtAABXQVZFVI6LbjQAAAAAalwMQUlGQwAAAAD///8AAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAGAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAACAANgA8AAIACAANgDIABQA+AAQACgAQADQAOgAAAAYAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAEAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAY2F0ZQAAAAAAAAAAAAAAAGJhc2MAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAGNhdGUAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABiYXNjAAAAAAAAAAAAAAAAAAAAAAAAAABjYXRl"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAQAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAATWFzAAAAAAAAAAAAAAAAAAAAAGMAAAAAACoAAAAAAABBAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAE1BUksAAAAAAQAAAAAAAAAAAAAAYgAAAAAAAAAAAABNYXNhc2MAAAAAAAAA"
    "AAAAAAAAAAAA9wAAAAAAAAAAAAAAAFdBVkVUjotuNAAAAABqXAxBSUZDAGZmxv//YmV4dEeZmfEyM3MAAAAAAAAAAAAAAAAA//9P"
    "gAAEilc=";

juce::MemoryBlock fromBase64(const char* text)
{
    juce::MemoryOutputStream out;
    juce::Base64::convertFromBase64(out, text);
    return out.getMemoryBlock();
}

// A good WAV file with a chunk appended (its size field given apart from its body), the RIFF size
// counting it.
juce::MemoryBlock wavWith(const char* id, std::uint32_t claimedSize, const std::string& body)
{
    auto bytes = pomwick::test::audioFileBytes({});
    bytes.append(id, 4);
    const char size[4] = {static_cast<char>(claimedSize), static_cast<char>(claimedSize >> 8),
                          static_cast<char>(claimedSize >> 16), static_cast<char>(claimedSize >> 24)};
    bytes.append(size, 4);
    bytes.append(body.data(), body.size());
    const auto riff = static_cast<std::uint32_t>(bytes.getSize() - 8);
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<char>(riff >> (8 * i));
    return bytes;
}

// An RF64 file of 16-bit mono at 48 kHz: its "ds64" chunk gives the data's size as `ds64DataSize`,
// and its "data" chunk's own size field says `dataField` and holds `body`.
juce::MemoryBlock rf64Bytes(std::int64_t ds64DataSize, std::uint32_t dataField, const std::string& body)
{
    juce::MemoryOutputStream out;
    const auto id = [&out](const char* name) { out.write(name, 4); };
    const auto riffSize = static_cast<juce::int64>(4 + 36 + 24 + 8 + body.size());
    id("RF64");
    out.writeInt(-1);
    id("WAVE");
    id("ds64");
    out.writeInt(28);
    out.writeInt64(riffSize);
    out.writeInt64(ds64DataSize);
    out.writeInt64(ds64DataSize / 2);
    out.writeInt(0);
    id("fmt ");
    out.writeInt(16);
    out.writeShort(1);
    out.writeShort(1);
    out.writeInt(48000);
    out.writeInt(96000);
    out.writeShort(2);
    out.writeShort(16);
    id("data");
    out.writeInt(static_cast<int>(dataField));
    out.write(body.data(), body.size());
    return out.getMemoryBlock();
}

// Found through a fuzzing run's coverage (JUCE's XML parser reached again): an RF64 file whose data
// chunk's size field counts an iXML chunk as samples, while its "ds64" chunk sizes the data to end
// where that chunk starts.
juce::MemoryBlock rf64OverIxml(const std::string& xml)
{
    juce::MemoryOutputStream body;
    body.writeRepeatedByte(0x10, 16);
    body.write("iXML", 4);
    body.writeInt(static_cast<int>(xml.size()));
    body.write(xml.data(), xml.size());
    return rf64Bytes(16, static_cast<std::uint32_t>(body.getDataSize()),
                     std::string{static_cast<const char*>(body.getData()), body.getDataSize()});
}

std::string nested(int depth)
{
    std::string xml;
    for (int i = 0; i < depth; ++i)
        xml += "<a>";
    return xml;
}
} // namespace

// JUCE's reader reads a "cate" chunk's tags past the end of its copy of the chunk, inside JUCE,
// which only the fuzz build instruments (scripts/fuzz replays fuzzed-cate-chunk.aiff first); the
// import has the reader skip every such chunk the header names.
TEST(AiffHeader, NamesWhereEveryChunkTheReaderSkipsIs)
{
    const auto bytes = aiffBytes("AIFF", {{"cate", std::string(5, 'x')},
                                          comm(1, 2, 16, 48000),
                                          {"MARK", std::string(2, '\0')},
                                          {"COMT", std::string(2, '\0')},
                                          ssnd(pcm16({1, 2}))});
    juce::MemoryInputStream in(bytes, false);
    const auto header = pomwick::audiofile::readAiffHeader(in);
    ASSERT_TRUE(header.has_value());
    // FORM header (12), the first chunk (8 + 5 + a pad byte), COMM (8 + 18), MARK (8 + 2).
    EXPECT_EQ(header->skippedChunkIds, (std::vector<juce::int64>{12, 52, 62}));
}

namespace
{
// Found by fuzzing (a 634-byte file that took six seconds under the sanitizers): a "COMT" chunk
// claiming 61,847 notes. JUCE's reader makes three strings a note, reading on past the chunk's end,
// and so for every MARK or COMT chunk: a few kilobytes of them held an import for many seconds.
juce::MemoryBlock manyCueChunksAiff()
{
    std::vector<Chunk> chunks{comm(1, 2, 16, 48000)};
    for (int i = 0; i < 200; ++i)
        chunks.push_back({i % 2 == 0 ? "MARK" : "COMT", "\xff\xff"});
    chunks.push_back(ssnd(pcm16({8192, 0})));
    return aiffBytes("AIFF", chunks);
}
} // namespace

TEST_F(AudioFileInput, ManyCueChunksInAnAiffFileAreSkippedQuickly)
{
    const auto bytes = manyCueChunksAiff();
    const auto started = std::chrono::steady_clock::now();
    const auto prepared = pomwick::test::withinTime<pomwick::audiofile::Prepared>(
        std::chrono::seconds(60), [bytes] { return prepareBytes(bytes, "cues.aiff"); });
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(prepared.has_value()) << "The import did not end.";
    EXPECT_EQ(prepared->code, Result::success) << prepared->message;
    EXPECT_LT(took, std::chrono::seconds(2));
}

TEST_F(AudioFileInput, RefusesWavChunksJucesReaderWouldTakeTooFar)
{
    // Two cue points: identifier, position, "data", chunk start, block start, sample offset.
    const auto nestedXml = nested(300000);
    std::string cues{"\x02\0\0\0", 4};
    for (int i = 0; i < 2; ++i)
        cues += std::string(4, static_cast<char>(i)) + std::string(4, '\0') + "data" + std::string(12, '\0');
    const std::vector<std::tuple<const char*, juce::MemoryBlock, int>> cases{
        {"the fuzzed file", fromBase64(fuzzedWav), Result::unavailable},
        {"cue chunk claiming 1 GB", wavWith("cue ", 1u << 30, cues), Result::unavailable},
        {"cue chunk over 1 MiB", wavWith("cue ", (1u << 20) + 4, std::string((1u << 20) + 4, '\0')),
         Result::unavailable},
        {"two cue points", wavWith("cue ", static_cast<std::uint32_t>(cues.size()), cues), Result::success},
        {"a list of 1 MiB", wavWith("LIST", 1u << 20, "INFO" + std::string((1u << 20) - 4, '\0')),
         Result::success},
        // JUCE's reader parses the XML chunks; the import has it skip them, as it uses none of them.
        {"the fuzzed axml file", fromBase64(fuzzedAxmlWav), Result::unavailable},
        {"axml that is not UTF-8", wavWith("axml", 6, "<a>\xcd\xcc\xcc"), Result::success},
        {"axml nesting 300,000 elements", wavWith("axml", 900000, nestedXml), Result::success},
        {"iXML nesting 300,000 elements", wavWith("iXML", 900000, nestedXml), Result::success},
        // JUCE's reader steps over an RF64 file's data by the "ds64" size, not the data chunk's own
        // size field: here onto an iXML chunk that the data chunk's field counts as samples.
        {"RF64 data sized apart from its chunk, over iXML", rf64OverIxml(nestedXml), Result::success},
        {"RF64 data sized by its ds64 chunk", rf64Bytes(16, 0xffffffffu, std::string(16, '\x10')),
         Result::success},
    };
    const auto outcomes = pomwick::test::withinTime<std::vector<pomwick::audiofile::Prepared>>(
        std::chrono::seconds(15),
        [cases]
        {
            std::vector<pomwick::audiofile::Prepared> all;
            for (const auto& c : cases)
                all.push_back(prepareBytes(std::get<1>(c), "chunks.wav"));
            return all;
        });
    ASSERT_TRUE(outcomes.has_value()) << "An import did not end.";
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_EQ((*outcomes)[i].code, std::get<2>(cases[i])) << std::get<0>(cases[i]);
        if (std::get<2>(cases[i]) != Result::success)
        {
            EXPECT_EQ((*outcomes)[i].message, unreadable) << std::get<0>(cases[i]);
        }
    }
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
        {"fuzzed-hang.aiff", fuzzedAiffBytes()},
        {"fuzzed-cue-chunk.wav", fromBase64(fuzzedWav)},
        {"fuzzed-axml-chunk.wav", fromBase64(fuzzedAxmlWav)},
        {"fuzzed-cate-chunk.aiff", fromBase64(fuzzedCateAiff)},
        {"many-cue-chunks.aiff", manyCueChunksAiff()},
        // Deep enough to overflow the stack under AddressSanitizer (scripts/fuzz keeps the inputs
        // it makes at 4,096 bytes whatever the seeds' size).
        {"rf64-data-over-ixml.wav", rf64OverIxml(nested(50000))},
    };
    // The fuzz target reads inputs starting with 'F' (AIFF's "FORM") under an AIFF name.
    for (const auto& [name, bytes] : seeds)
        pomwick::test::expectSeed("audio_file", name, bytes.getData(), bytes.getSize());
}

#include "Recordings.h"
#include "Manifest.h"
#include "WavFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace pomwick::soundmaker
{
namespace
{
std::vector<std::uint8_t> committed(const std::string& file)
{
    std::ifstream in(std::filesystem::path(POMWICK_SOUND_ASSETS) / file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    return {text.begin(), text.end()};
}

// The manifest with its file hashes blanked, since one bit of difference changes a hash.
std::string withoutHashes(std::string text)
{
    const std::string key = "\"fnv1a\": \"";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + key.size()))
        text.replace(at + key.size(), 8, "");
    return text;
}

std::int16_t sampleAt(const std::vector<std::uint8_t>& wav, std::size_t i)
{
    return static_cast<std::int16_t>(wav[44 + 2 * i] | (wav[45 + 2 * i] << 8));
}

// The committed recordings must be what the generator makes: a recipe changed without running
// the tool again (or a committed file edited by hand) fails here. One least significant bit of
// difference is allowed for the maths library of another machine.
TEST(Recordings, CommittedFilesAreWhatTheRecipesMake)
{
    std::vector<std::vector<std::uint8_t>> wavs;
    for (const Recording& r : recordings())
    {
        wavs.push_back(wavFile(render(r), static_cast<std::uint32_t>(sampleRate)));
        const auto& made = wavs.back();
        const auto file = committed(r.file);
        ASSERT_EQ(file.size(), made.size()) << r.file;
        ASSERT_TRUE(std::equal(made.begin(), made.begin() + 44, file.begin())) << r.file << ": header";
        int worst = 0;
        for (std::size_t i = 0; i < (made.size() - 44) / 2; ++i)
            worst = std::max(worst, std::abs(sampleAt(made, i) - sampleAt(file, i)));
        EXPECT_LE(worst, 1) << r.file;
    }
    const auto text = committed("content.json");
    EXPECT_EQ(withoutHashes(std::string(text.begin(), text.end())),
              withoutHashes(manifest(recordings(), wavs)));
}

TEST(Recordings, AreShortMonoRecordingsAtFullLevel)
{
    for (const Recording& r : recordings())
    {
        const auto signal = render(r);
        const double seconds = static_cast<double>(signal.size()) / sampleRate;
        EXPECT_GE(seconds, 0.13) << r.name;
        // The string is left to ring; every other sound is short.
        EXPECT_LE(seconds, std::string(r.name) == "String" ? 5.0 : 1.35) << r.name;
        double peak = 0.0;
        for (double x : signal)
        {
            ASSERT_TRUE(std::isfinite(x)) << r.name;
            peak = std::max(peak, std::abs(x));
        }
        EXPECT_NEAR(peak, 0.891, 1e-9) << r.name;
        EXPECT_LT(std::abs(signal.back()), 1e-3) << r.name << " ends without a click";
        const auto wav = wavFile(signal, 48000);
        EXPECT_EQ(wav[22], 1) << "mono";
        EXPECT_EQ(wav[34], 16) << "16-bit";
    }
}

// A recipe owns all its state: rendering every other recipe in between does not change its sound.
TEST(Recordings, SameRecipeSameSound)
{
    std::vector<std::vector<double>> first;
    for (const Recording& r : recordings())
        first.push_back(render(r));
    for (std::size_t k = recordings().size(); k-- > 0;)
        EXPECT_EQ(render(recordings()[k]), first[k]) << recordings()[k].name;
}

// The cue player plays the drawer-open cue for its first 0.286 s: the drawer's knock against its
// end, the loudest moment of the recording, lies within them.
TEST(Recordings, TheDrawerOpensWithinWhatTheCuePlays)
{
    for (const Recording& r : recordings())
    {
        if (std::string(r.file) != "draweropen.wav")
            continue;
        const std::vector<double> s = render(r);
        std::size_t loudest = 0;
        for (std::size_t n = 0; n < s.size(); ++n)
            if (std::abs(s[n]) > std::abs(s[loudest]))
                loudest = n;
        EXPECT_LT(static_cast<double>(loudest) / sampleRate, 0.286 - 0.02);
        return;
    }
    FAIL() << "no drawer-open recording";
}
} // namespace
} // namespace pomwick::soundmaker

namespace pomwick::soundmaker
{
namespace
{
// A plucked string rings for seconds: played a major third above its root (a quarter faster) it
// still sounds, some 26 dB down, three seconds after the pluck.
TEST(Recordings, TheStringRingsForSeconds)
{
    for (const Recording& r : recordings())
    {
        if (std::string(r.name) != "String")
            continue;
        const auto s = render(r);
        const auto level = [&s](double from, double to)
        {
            const auto a = static_cast<std::size_t>(from * sampleRate);
            const auto b = std::min(s.size(), static_cast<std::size_t>(to * sampleRate));
            double sum = 0.0;
            for (std::size_t n = a; n < b; ++n)
                sum += s[n] * s[n];
            return b > a ? 10.0 * std::log10(sum / static_cast<double>(b - a) + 1e-30) : -300.0;
        };
        const double start = level(0.0, 0.25);
        const double later = level(3.0 * 1.26, 3.25 * 1.26);
        EXPECT_GT(later, start - 40.0) << "still ringing";
        EXPECT_LT(later, start - 12.0) << "and dying away";
        return;
    }
    FAIL() << "no string recording";
}
} // namespace
} // namespace pomwick::soundmaker

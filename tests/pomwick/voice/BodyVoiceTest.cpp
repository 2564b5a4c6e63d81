#include "pomwick/voice/BodyVoice.h"
#include "ovk/audio/AccurateExp2.h"
#include "pomwick/voice/HarmonicBody.h"
#include "pomwick/voice/PreparedBodyBank.h"
#include "pomwick/voice/PreparedExtendedBodyBank.h"
#include "pomwick_test/TestConstants.h"

#include "pomwick_test/FrequencyAnalysis.h"
#include "pomwick_test/SignalMeasures.h"

#include "FrequencyReadings.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

using pomwick::BodyDesignParameters;
using pomwick::BodyKind;
using pomwick::BodyVoice;
namespace test = pomwick::test;
using pomwick::test::amplitude;
using pomwick::test::decibels;
using pomwick::test::FrequencyAnalysis;
using pomwick::test::strongest;

namespace
{
using pomwick::test::rate;

class WaveLayer : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        basic = new pomwick::PreparedBodyBank();
        extended = new pomwick::PreparedExtendedBodyBank();
    }
    static void TearDownTestSuite()
    {
        delete basic;
        delete extended;
    }

    static BodyDesignParameters design()
    {
        BodyDesignParameters d;
        d.bodyCutoff = 12000.0f;
        d.bodyResonance = 0.71f;
        d.bodyLevel = 1.0f;
        d.bodyPulseWidth = 50.0f;
        d.bank = basic;
        d.extendedBank = extended;
        return d;
    }

    static std::vector<float> render(BodyDesignParameters d, double frequency, int samples,
                                     BodyKind kind = BodyKind::hybrid, float velocity = 1.0f,
                                     std::uint32_t seed = 1)
    {
        BodyVoice v;
        v.start(rate, velocity, kind, d, {seed});
        std::vector<float> out(static_cast<std::size_t>(samples));
        for (float& x : out)
            x = v.next(frequency);
        return out;
    }

    // The strongest component in the band [low, high] relative to the strongest overall, in dB.
    static double relativeLevel(const FrequencyAnalysis& s, double low, double high)
    {
        return decibels(strongest(s, low, high) / strongest(s, 0.0, rate / 2));
    }

    static inline pomwick::PreparedBodyBank* basic = nullptr;
    static inline pomwick::PreparedExtendedBodyBank* extended = nullptr;
};

BodyDesignParameters with(BodyDesignParameters d, int wave, int revision, bool wide, int classic, int family)
{
    d.bodyWave = wave;
    d.bodySourceRevision = revision;
    d.bodyExtendedBandwidth = wide;
    d.bodyClassicSource = classic;
    d.bodySourceFamily = family;
    return d;
}
} // namespace

TEST_F(WaveLayer, SourceChoiceFollowsFamilyBanksShapeAndKind)
{
    struct Case
    {
        const char* name;
        int wave, revision;
        bool wide;
        int classic, family;
        BodyKind kind;
        BodyVoice::Path path;
    };
    using P = BodyVoice::Path;
    const Case cases[] = {
        {"follow preset, hybrid kind", 0, 0, false, 0, 0, BodyKind::hybrid, P::hybrid},
        {"follow preset, harmonic kind", 0, 0, false, 0, 0, BodyKind::harmonic, P::harmonic},
        {"sine", 2, 0, false, 0, 0, BodyKind::hybrid, P::harmonic},
        {"extended saw", 3, 1, true, 0, 0, BodyKind::hybrid, P::extendedBank},
        {"extended square without revision", 4, 0, true, 0, 0, BodyKind::hybrid, P::extendedBank},
        {"basic saw", 3, 1, false, 0, 0, BodyKind::hybrid, P::basicBank},
        {"additive saw", 3, 0, false, 0, 0, BodyKind::hybrid, P::harmonic},
        {"triangle", 0, 0, false, 1, 0, BodyKind::hybrid, P::extendedBank},
        {"pulse", 3, 1, true, 0, 1, BodyKind::hybrid, P::pulse},
        {"noise beats every other choice", 3, 1, true, 1, 2, BodyKind::harmonic, P::noise},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BodyVoice v;
        v.start(rate, 1.0f, c.kind, with(design(), c.wave, c.revision, c.wide, c.classic, c.family), {1});
        EXPECT_EQ(v.path(), c.path);
        EXPECT_TRUE(v.ready());
    }
}

// The processor reads the basic bank's tables from the extended one instead of summing them again:
// every value must be the one the sums give.
TEST_F(WaveLayer, BasicBankReadFromTheExtendedOneIsBitIdentical)
{
    const pomwick::PreparedBodyBank viewed(*extended);
    constexpr auto size = static_cast<std::size_t>(pomwick::PreparedBodyBank::tableSize) * sizeof(float);
    for (int family = 0; family < pomwick::PreparedBodyBank::families; ++family)
        for (int level = 0; level < pomwick::PreparedBodyBank::levels; ++level)
            EXPECT_EQ(std::memcmp(viewed.table(family, level), basic->table(family, level), size), 0)
                << "family " << family << " level " << level;
}

// The extended bank's tables are compiled into the program from its summing constructor's output:
// they must be that output to the bit, every table at every point and the wrap point.
TEST_F(WaveLayer, CompiledExtendedBankIsTheSummedOneToTheBit)
{
    using pomwick::PreparedExtendedBodyBank;
    const PreparedExtendedBodyBank summed{PreparedExtendedBodyBank::Summed{}};
    constexpr auto size = static_cast<std::size_t>(PreparedExtendedBodyBank::tableSize) * sizeof(float);
    for (int family = 0; family < PreparedExtendedBodyBank::families; ++family)
        for (int level = 0; level < PreparedExtendedBodyBank::levels; ++level)
        {
            ASSERT_NE(extended->table(family, level), summed.table(family, level));
            EXPECT_EQ(std::memcmp(extended->table(family, level), summed.table(family, level), size), 0)
                << "family " << family << " level " << level;
        }
}

// The banks' sums written plainly, one point at a time over every harmonic: the tables (built harmonic
// by harmonic over all points at once) must hold exactly these values.
template<typename Bank>
void expectEveryTableIsThePlainSum(const Bank& bank, const std::vector<int>& counts)
{
    constexpr int points = Bank::points;
    std::vector<double> sine(points);
    for (int i = 0; i < points; ++i)
        sine[static_cast<std::size_t>(i)] = std::sin(2.0 * std::numbers::pi * i / points);
    int mismatches = 0;
    for (int i = 0; i < points; ++i)
    {
        double sums[3] = {0.0, 0.0, 0.0};
        std::size_t level = 0;
        for (int j = 1; level < counts.size(); ++j)
        {
            const double s = sine[static_cast<std::size_t>((i * j) % points)];
            sums[0] += s * (1.0 / j);
            if (j % 2 == 1)
            {
                sums[1] += s * (1.0 / j);
                sums[2] += (j % 4 == 1 ? 1.0 : -1.0) * s * (1.0 / std::pow(double(j), 2));
            }
            if (j != counts[level])
                continue;
            for (int family = 0; family < Bank::families; ++family)
            {
                const float expected = static_cast<float>(0.3 * sums[family]);
                const float* table = bank.table(family, static_cast<int>(level));
                const bool same =
                    std::bit_cast<std::uint32_t>(table[i]) == std::bit_cast<std::uint32_t>(expected);
                if (!same && ++mismatches <= 5)
                    ADD_FAILURE() << "family " << family << " level " << level << " point " << i << ": "
                                  << table[i] << " instead of " << expected;
                if (i == 0 &&
                    std::bit_cast<std::uint32_t>(table[points]) != std::bit_cast<std::uint32_t>(expected) &&
                    ++mismatches <= 5)
                    ADD_FAILURE() << "family " << family << " level " << level << ": the wrap point "
                                  << table[points] << " is not the first point " << expected;
            }
            ++level;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(WaveLayer, BankTablesHoldExactlyThePlainSums)
{
    const auto& extendedCounts = pomwick::extendedHarmonicCounts;
    expectEveryTableIsThePlainSum(*extended, std::vector<int>(extendedCounts.begin(), extendedCounts.end()));
    expectEveryTableIsThePlainSum(*basic, {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024});
}

TEST_F(WaveLayer, SinePeaksAtItsFrequencyAndHasNoOtherHarmonic)
{
    for (const double f : {440.0, 1000.0, 3520.0})
    {
        SCOPED_TRACE(f);
        const FrequencyAnalysis s(render(with(design(), 2, 0, false, 0, 0), f, 65536), rate);
        EXPECT_NEAR(s.peakFrequency(), f, 0.5);
        EXPECT_NEAR(amplitude(s, f), 0.3, 0.003); // the sine recipe's level
        EXPECT_LT(relativeLevel(s, 1.5 * f, rate / 2), -100.0);
    }
}

TEST_F(WaveLayer, ExtendedBankSawHasNothingAboveTheBandLimitAndNoAliases)
{
    // A saw at 5 kHz keeps its harmonics at 5, 10, 15 and 20 kHz; every other component is
    // a fault (an alias folded back from above Nyquist or a table artefact).
    const double f = 5000.0;
    const FrequencyAnalysis s(render(with(design(), 3, 1, true, 0, 0), f, 65536), rate);
    EXPECT_NEAR(s.peakFrequency(), f, 0.5);
    EXPECT_NEAR(amplitude(s, 10000.0) / amplitude(s, f), 0.5, 0.01);
    EXPECT_GT(amplitude(s, 20000.0), 0.0);
    EXPECT_LT(relativeLevel(s, 0.48 * rate + 100.0, rate / 2), -100.0);
    for (double band = 100.0; band < 0.48 * rate; band += 5000.0)
        EXPECT_LT(relativeLevel(s, band + 200.0, band + 4800.0), -90.0) << "between harmonics above " << band;
}

TEST_F(WaveLayer, ExtendedBankBlendsTheTopHarmonicAsItNearsTheLimit)
{
    // At 48 kHz the limit is 23,040 Hz. For a saw at 5,100 Hz the headroom is 4.52 harmonics:
    // harmonic 4 (20,400 Hz) sounds at 0.52 of its full weight.
    const double f = 5100.0;
    const FrequencyAnalysis s(render(with(design(), 3, 1, true, 0, 0), f, 65536), rate);
    const double full = amplitude(s, f) / 4.0;
    EXPECT_NEAR(amplitude(s, 4 * f) / full, (0.48 * rate / f - 4.0), 0.01);
    // The single-sine level fades between 0.40 and 0.48 of the rate and is silent at 0.48.
    const FrequencyAnalysis edge(render(with(design(), 3, 1, true, 0, 0), 0.44 * rate, 32768), rate);
    EXPECT_NEAR(amplitude(edge, 0.44 * rate), 0.3 * 0.5, 0.005);
    const auto silent = render(with(design(), 3, 1, true, 0, 0), 0.48 * rate, 4096);
    for (float x : silent)
        ASSERT_EQ(x, 0.0f);
}

TEST_F(WaveLayer, BasicBankCrossfadesItsTopOctaveBetweenAFifthAndTwoFifthsOfTheRate)
{
    // Level L holds harmonics up to 2^L; while 2^L f lies between 0.2 and 0.4 of the rate the
    // harmonics above 2^(L-1) sound at w = 2 - 2^L f / (0.2 rate) of their weight.
    struct Case
    {
        double frequency;
        double expectedWeight; // of harmonic 3, which lives only in level 2 and above
    };
    const Case cases[] = {
        {2400.0, 1.0},  // 4f = 9,600: 0.2 rate, full weight
        {3000.0, 0.75}, // 4f = 12,000
        {3600.0, 0.5},  // 4f = 14,400: half-way
        {4200.0, 0.25}, // 4f = 16,800
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frequency);
        const FrequencyAnalysis s(render(with(design(), 3, 1, false, 0, 0), c.frequency, 65536), rate);
        const double fundamental = amplitude(s, c.frequency);
        EXPECT_NEAR(fundamental, 0.3, 0.003);
        EXPECT_NEAR(amplitude(s, 3 * c.frequency) / (fundamental / 3.0), c.expectedWeight, 0.01);
        // Harmonic 2 lives in level 1 already and keeps its full weight.
        EXPECT_NEAR(amplitude(s, 2 * c.frequency) / (fundamental / 2.0), 1.0, 0.01);
        EXPECT_LT(relativeLevel(s, 0.4 * rate + 100.0, rate / 2), -100.0);
    }
}

TEST_F(WaveLayer, TriangleAndSquareHaveOnlyOddHarmonicsWithTheirSlopes)
{
    struct Case
    {
        const char* name;
        BodyDesignParameters d;
        double thirdHarmonicRatio;
    };
    const Case cases[] = {
        {"extended square", with(design(), 4, 1, true, 0, 0), 1.0 / 3.0},
        {"basic square", with(design(), 4, 1, false, 0, 0), 1.0 / 3.0},
        {"extended triangle", with(design(), 0, 0, false, 1, 0), 1.0 / 9.0},
        {"additive square", with(design(), 4, 0, false, 0, 0), 1.0 / 3.0},
    };
    const double f = 750.0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FrequencyAnalysis s(render(c.d, f, 65536), rate);
        EXPECT_NEAR(amplitude(s, 3 * f) / amplitude(s, f), c.thirdHarmonicRatio, 0.003);
        EXPECT_LT(decibels(amplitude(s, 2 * f) / amplitude(s, f)), -90.0);
    }
}

TEST_F(WaveLayer, PulseWidthSetsTheSpectrumAndOutOfRangeWidthsAreHandled)
{
    BodyDesignParameters d = with(design(), 0, 0, false, 0, 1);
    const double f = 500.0;
    d.bodyPulseWidth = 50.0f;
    const FrequencyAnalysis square(render(d, f, 65536), rate);
    EXPECT_LT(decibels(amplitude(square, 2 * f) / amplitude(square, f)), -90.0);
    d.bodyPulseWidth = 25.0f;
    const FrequencyAnalysis quarter(render(d, f, 65536), rate);
    // A 25 % pulse has no 4th harmonic and a strong 2nd.
    EXPECT_LT(decibels(amplitude(quarter, 4 * f) / amplitude(quarter, f)), -80.0);
    EXPECT_NEAR(amplitude(quarter, 2 * f) / amplitude(quarter, f),
                std::sin(std::numbers::pi / 2) / 2 / std::sin(std::numbers::pi / 4), 0.01);

    d.bodyPulseWidth = 4.9f;
    BodyVoice narrow;
    narrow.start(rate, 1.0f, BodyKind::hybrid, d, {1});
    EXPECT_FALSE(narrow.ready());
    EXPECT_EQ(narrow.next(f), 0.0f);

    // A width outside 5..95 sent during the note is ignored; a valid one glides in.
    d.bodyPulseWidth = 50.0f;
    BodyVoice v;
    v.start(rate, 1.0f, BodyKind::hybrid, d, {1});
    v.setPulseWidthTarget(4.9f);
    std::vector<float> out(65536);
    for (float& x : out)
        x = v.next(f);
    const FrequencyAnalysis ignored(out, rate);
    EXPECT_LT(decibels(amplitude(ignored, 2 * f) / amplitude(ignored, f)), -90.0);
}

TEST_F(WaveLayer, HybridAndHarmonicBodiesFollowTheBodyKind)
{
    const double f = 220.0;
    // The hybrid body has three partials; pocket keys has twelve.
    const FrequencyAnalysis hybrid(render(design(), f, 32768, BodyKind::hybrid), rate);
    EXPECT_GT(amplitude(hybrid, 3 * f), 1000.0 * amplitude(hybrid, 4 * f));
    const FrequencyAnalysis keys(render(design(), f, 32768, BodyKind::harmonic), rate);
    EXPECT_GT(amplitude(keys, 4 * f), 0.001);
    EXPECT_GT(amplitude(keys, 12 * f), 100.0 * amplitude(keys, 13 * f));
    // Softer notes have a weaker second partial in the hybrid body.
    const FrequencyAnalysis soft(render(design(), f, 32768, BodyKind::hybrid, 0.1f), rate);
    EXPECT_LT(amplitude(soft, 2 * f) / amplitude(soft, f),
              0.5 * amplitude(hybrid, 2 * f) / amplitude(hybrid, f));
}

TEST_F(WaveLayer, TonalPathsReadExcessiveFrequenciesAtTheGuard)
{
    for (const int wave : {0, 2})
    {
        SCOPED_TRACE(wave);
        const auto atGuard = render(with(design(), wave, 0, false, 0, 0), 0.49 * rate, 512);
        const auto beyond = render(with(design(), wave, 0, false, 0, 0), 1.0e6, 512);
        const auto infinite = render(with(design(), wave, 0, false, 0, 0), INFINITY, 512);
        EXPECT_EQ(atGuard, beyond);
        EXPECT_EQ(atGuard, infinite);
    }
    const auto negative = render(with(design(), 2, 0, false, 0, 0), -100.0, 64);
    for (float x : negative)
        EXPECT_EQ(x, 0.0f);
    // The bank paths fall silent for a frequency that is not finite.
    for (float x : render(with(design(), 3, 1, true, 0, 0), NAN, 64))
        EXPECT_EQ(x, 0.0f);
}

TEST_F(WaveLayer, OutOfRangeComparisonAndEdgeAmountsLeaveTheVoiceSilent)
{
    struct Case
    {
        const char* name;
        double phase, edge;
        int family;
        bool pulseEdge;
        bool ready;
    };
    const Case cases[] = {
        {"neutral", 0.0, 0.0, 0, false, true},
        {"largest amounts", 1.0 / 3.0, 1.0, 0, false, true},
        {"phase above a third", 0.34, 0.0, 0, false, false},
        {"negative edge", 0.0, -0.1, 0, false, false},
        {"NaN phase", NAN, 0.0, 0, false, false},
        {"edge above 1 on the pulse with pulse edge", 0.0, 1.5, 1, true, false},
        {"edge above 1 on the pulse without pulse edge is not taken", 0.0, 1.5, 1, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BodyDesignParameters d = with(design(), 3, 1, true, 0, c.family);
        d.phaseComparison = c.phase;
        d.edge = c.edge;
        d.pulseEdge = c.pulseEdge;
        BodyVoice v;
        v.start(rate, 1.0f, BodyKind::hybrid, d, {1});
        EXPECT_EQ(v.ready(), c.ready);
    }
    // The edge section is an allpass: it changes the wave's shape but not its spectrum's levels.
    BodyDesignParameters d = with(design(), 3, 1, true, 0, 0);
    const FrequencyAnalysis plain(render(d, 1000.0, 65536), rate);
    d.edge = 0.8;
    const auto edged = render(d, 1000.0, 65536);
    const FrequencyAnalysis soft(edged, rate);
    EXPECT_NEAR(amplitude(soft, 3000.0) / amplitude(plain, 3000.0), 1.0, 0.01);
    EXPECT_NE(edged, render(with(design(), 3, 1, true, 0, 0), 1000.0, 65536));
}

TEST_F(WaveLayer, FilterOffPassesTheSourceTimesTheLevelExactly)
{
    BodyDesignParameters d = with(design(), 3, 1, true, 0, 0);
    const auto full = render(d, 330.0, 4096);
    d.bodyLevel = 0.5f;
    const auto half = render(d, 330.0, 4096);
    for (std::size_t i = 0; i < full.size(); ++i)
        ASSERT_EQ(half[i], full[i] * 0.5f) << i;
}

// The pitch offset and the level glide toward new targets sample by sample, each step the glide's
// own, until they stand: a voice whose glide is skipped too early (or too late) leaves these paths.
TEST_F(WaveLayer, PitchAndLevelGlideStepByStepUntilTheyStand)
{
    const auto smoothing = static_cast<float>(1.0 - std::exp(-1.0 / (0.005 * rate)));
    struct Case
    {
        const char* name;
        float pitchTarget, levelTarget;
    };
    for (const Case& c : {Case{"level down", 0.0f, 0.25f}, Case{"pitch up a fifth", 7.0f, 1.0f},
                          Case{"both, the pitch down", -12.5f, 0.8f}})
    {
        SCOPED_TRACE(c.name);
        const BodyDesignParameters d = with(design(), 2, 0, false, 0, 0);
        BodyVoice moved, plain;
        moved.start(rate, 1.0f, BodyKind::hybrid, d, {1});
        plain.start(rate, 1.0f, BodyKind::hybrid, d, {1});
        float pitch = 0.0f, level = 1.0f;
        for (int n = 0; n < 4096; ++n)
        {
            if (n == 100)
            {
                moved.setPitchOffsetTarget(c.pitchTarget);
                moved.setLevelTarget(c.levelTarget);
            }
            if (n >= 100)
            {
                pitch += (c.pitchTarget - pitch) * smoothing;
                level += (c.levelTarget - level) * smoothing;
            }
            // The plain voice plays the glided pitch as its frequency, at level 1, filter off.
            const double frequency =
                pitch != 0.0f ? 220.0 * ovk::audio::AccurateExp2::of(static_cast<double>(pitch) / 12.0)
                              : 220.0;
            const float expected = plain.next(frequency) * level;
            ASSERT_EQ(moved.next(220.0), expected) << n;
        }
    }
}

TEST_F(WaveLayer, FilterIsATwoPoleLowpassThatFadesInWhenSwitchedOn)
{
    BodyDesignParameters d = with(design(), 2, 0, false, 0, 0);
    d.bodyFilter = true;
    d.bodyCutoff = 1000.0f;
    d.bodyResonance = 0.707f;
    // A digital Butterworth lowpass: -3 dB at the cutoff, 1 / (1 + W^4) in power, W being the
    // frequency against the cutoff on the bilinear transform's warped axis.
    for (const double f : {250.0, 1000.0, 4000.0, 12000.0})
    {
        SCOPED_TRACE(f);
        const double w = std::tan(std::numbers::pi * f / rate) / std::tan(std::numbers::pi * 1000.0 / rate);
        const double expectedDb = -10.0 * std::log10(1.0 + std::pow(w, 4.0));
        const FrequencyAnalysis s(render(d, f, 65536), rate);
        EXPECT_NEAR(decibels(amplitude(s, f) / 0.3), expectedDb, 0.1);
    }

    // Switched on mid-note, the filter's share rises over 10 ms (480 samples).
    BodyDesignParameters off = d;
    off.bodyFilter = false;
    BodyVoice plain, switched;
    plain.start(rate, 1.0f, BodyKind::hybrid, off, {1});
    switched.start(rate, 1.0f, BodyKind::hybrid, off, {1});
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(plain.next(8000.0), switched.next(8000.0));
    switched.setDesign(d);
    int differing = 0;
    float lastDry = 0.0f, lastMixed = 0.0f;
    for (int i = 0; i < 2000; ++i)
    {
        lastDry = plain.next(8000.0);
        lastMixed = switched.next(8000.0);
        if (i < 480)
            differing += lastDry != lastMixed ? 1 : 0;
    }
    EXPECT_GT(differing, 400);
    // After the fade the 8 kHz sine is strongly cut.
    std::vector<float> tail(8192);
    for (float& x : tail)
        x = switched.next(8000.0);
    EXPECT_LT(amplitude(FrequencyAnalysis(tail, rate), 8000.0), 0.3 * 0.03);
}

TEST_F(WaveLayer, NoiseColoursHaveTheirSlopesAndRepeatForTheSameSeed)
{
    BodyDesignParameters d = with(design(), 0, 0, false, 0, 2);
    // Mean square of the noise within a band (fourth-order band edges).
    auto bandPower = [](const std::vector<float>& x, double low, double high)
    {
        const std::vector<double> band = test::bandLimited(x, rate, low, high);
        double sum = 0.0;
        for (double v : band)
            sum += v * v;
        return sum / static_cast<double>(band.size());
    };
    struct Case
    {
        std::uint32_t colour;
        double octaveSlopeDb; // power per octave band, 1-2 kHz against 4-8 kHz, per octave
    };
    for (const Case c : {Case{0, 3.0}, Case{1, 0.0}, Case{2, -3.0}})
    {
        SCOPED_TRACE(c.colour);
        d.bodyNoiseColor = c.colour;
        const auto x = render(d, 440.0, 262144, BodyKind::hybrid, 1.0f, 1234);
        // Per octave band, white noise doubles its power, pink keeps it and brown halves it.
        const double slope =
            10.0 * std::log10(bandPower(x, 4000.0, 8000.0) / bandPower(x, 1000.0, 2000.0)) / 2.0;
        EXPECT_NEAR(slope, c.octaveSlopeDb, 1.0);
        float peak = 0.0f;
        for (float v : x)
            peak = std::max(peak, std::abs(v));
        EXPECT_LT(peak, 2.0f);
        EXPECT_EQ(x, render(d, 440.0, 262144, BodyKind::hybrid, 1.0f, 1234));
    }
    d.bodyNoiseColor = 0;
    // Seeds 0 and 2^31 - 1 both start the generator at 1.
    EXPECT_EQ(render(d, 440.0, 64, BodyKind::hybrid, 1.0f, 0),
              render(d, 440.0, 64, BodyKind::hybrid, 1.0f, 2147483647u));
    EXPECT_EQ(render(d, 440.0, 64, BodyKind::hybrid, 1.0f, 1),
              render(d, 440.0, 64, BodyKind::hybrid, 1.0f, 0));
    EXPECT_NE(render(d, 440.0, 64, BodyKind::hybrid, 1.0f, 2),
              render(d, 440.0, 64, BodyKind::hybrid, 1.0f, 1));
}

TEST(HarmonicBody, RefusesRecipesAndConditionsItCannotPlay)
{
    using pomwick::HarmonicRecipe;
    const HarmonicRecipe good = pomwick::waveformRecipe(3);
    struct Case
    {
        const char* name;
        HarmonicRecipe recipe;
        float velocity;
        double rate;
        bool accepted;
    };
    auto changed = [&](auto edit)
    {
        HarmonicRecipe r = good;
        edit(r);
        return r;
    };
    const Case cases[] = {
        {"the saw recipe", good, 1.0f, 48000.0, true},
        {"every stored recipe", pomwick::recipes::felt, 0.5f, 44100.0, true},
        {"no partials", changed([](HarmonicRecipe& r) { r.count = 0; }), 1.0f, 48000.0, false},
        {"13 partials", changed([](HarmonicRecipe& r) { r.count = 13; }), 1.0f, 48000.0, false},
        {"level above 1", changed([](HarmonicRecipe& r) { r.level = 1.01; }), 1.0f, 48000.0, false},
        {"sum too loud", changed([](HarmonicRecipe& r) { r.level = 0.33; }), 1.0f, 48000.0, false},
        {"negative partial level", changed([](HarmonicRecipe& r) { r.partials[2].level = -0.1; }), 1.0f,
         48000.0, false},
        {"zero decay", changed([](HarmonicRecipe& r) { r.partials[0].decaySeconds = 0.0; }), 1.0f, 48000.0,
         false},
        {"floor above 1", changed([](HarmonicRecipe& r) { r.partials[1].floor = 1.5; }), 1.0f, 48000.0,
         false},
        {"unused partials are not checked",
         changed(
             [](HarmonicRecipe& r)
             {
                 r.count = 2;
                 r.partials[5].level = NAN;
             }),
         1.0f, 48000.0, true},
        {"NaN velocity", good, NAN, 48000.0, false},
        {"rate too low", good, 1.0f, 7999.0, false},
        {"rate too high", good, 1.0f, 384001.0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pomwick::HarmonicBody body;
        EXPECT_EQ(body.start(c.rate, c.velocity, c.recipe), c.accepted);
        if (!c.accepted)
        {
            EXPECT_EQ(body.next(440.0), 0.0f);
        }
    }
}

TEST(HarmonicBody, PartialsDecayTowardTheirFloors)
{
    // The reed's partials decay with a 1.8 s time constant toward 85 % of their level.
    pomwick::HarmonicBody body;
    ASSERT_TRUE(body.start(rate, 1.0f, pomwick::recipes::reed));
    std::vector<float> out(static_cast<std::size_t>(rate * 4));
    for (float& x : out)
        x = body.next(200.0);
    auto levelAt = [&](double seconds)
    {
        const auto start = static_cast<std::size_t>(seconds * rate);
        const FrequencyAnalysis window(std::vector<float>(out.begin() + static_cast<long>(start),
                                                          out.begin() + static_cast<long>(start) + 16384),
                                       rate);
        return amplitude(window, 200.0);
    };
    // Each window reads the level at its centre, 16384 / 2 samples in.
    const double centre = 8192.0 / rate;
    const auto expected = [&](double t) { return 0.15 * std::exp(-(t + centre) / 1.8) + 0.85; };
    EXPECT_NEAR(levelAt(1.8) / levelAt(0.0), expected(1.8) / expected(0.0), 0.005);
}

// Twelve steady partials of distinct levels against their sum taken sine by sine, at a low, a
// middle and a high note (where the top partials fade) and under a frequency that moves every
// sample as vibrato moves it.
TEST(HarmonicBody, EachPartialSoundsAtItsMultipleAndLevel)
{
    pomwick::HarmonicRecipe recipe;
    recipe.count = 12;
    recipe.level = 1.0;
    recipe.velocityFloor = 1.0;
    for (std::size_t k = 0; k < 12; ++k)
        recipe.partials[k] = {0.15 / static_cast<double>(k + 1) + 0.001 * static_cast<double>(k), 1.0, 1.0,
                              0.0};
    constexpr double rate = 48000.0;
    for (const double base : {41.2, 440.0, 2500.0})
    {
        SCOPED_TRACE(base);
        pomwick::HarmonicBody body;
        ASSERT_TRUE(body.start(rate, 1.0f, recipe));
        double phase = 0.0, worst = 0.0;
        for (int n = 0; n < 4000; ++n)
        {
            const double f = base * (1.0 + 0.01 * std::sin(0.003 * n));
            double exact = 0.0;
            for (std::size_t k = 0; k < 12; ++k)
            {
                const double fade =
                    std::clamp((0.48 * rate - f * static_cast<double>(k + 1)) / (0.08 * rate), 0.0, 1.0);
                exact += recipe.partials[k].level * fade *
                         std::sin(2.0 * std::numbers::pi * static_cast<double>(k + 1) * phase);
            }
            worst = std::max(worst, std::abs(static_cast<double>(body.next(f)) - exact));
            phase += f / rate;
            phase -= std::floor(phase);
        }
        EXPECT_LT(worst, 1e-6);
    }
}

#include "ovk/audio/PlateReverb.h"

#include "pomwick_test/SignalMeasures.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <random>

namespace
{

using ovk::audio::PlateReverb;

// The plate as the instrument's Character / Space module sets it up.
std::unique_ptr<PlateReverb> makePlate(float rate, float decay)
{
    auto plate = std::make_unique<PlateReverb>();
    plate->setSampleRate(rate);
    plate->setMix(1.0f);
    plate->setModulationDepth(0.0f);
    plate->setDamping(0.65f);
    plate->setLowCut(120.0f);
    plate->setHighCut(7000.0f);
    plate->setDecay(decay);
    plate->updateCoefficients();
    plate->clear();
    return plate;
}

std::vector<float> impulseResponse(PlateReverb& plate, int length, std::vector<float>* right = nullptr)
{
    std::vector<float> left(static_cast<size_t>(length));
    if (right != nullptr)
        right->resize(left.size());
    for (int n = 0; n < length; ++n)
    {
        float l = 0.0f, r = 0.0f;
        const float in = n == 0 ? 1.0f : 0.0f;
        plate.process(in, in, l, r);
        left[static_cast<size_t>(n)] = l;
        if (right != nullptr)
            (*right)[static_cast<size_t>(n)] = r;
    }
    return left;
}

struct DecayCase
{
    float rate;
    float decay;
    double seconds; // (decay * 7.5 + 0.5)
};

std::ostream& operator<<(std::ostream& out, const DecayCase& c)
{
    return out << c.rate << " Hz, decay " << c.decay << " (" << c.seconds << " s)";
}

class PlateReverbDecay : public testing::TestWithParam<DecayCase>
{
};

// The decay time measured from the impulse response (Schroeder integration in the band where the
// damping hardly acts) matches the decay the coefficients were made for, at any sample rate.
TEST_P(PlateReverbDecay, MeasuredDecayTimeMatchesSetting)
{
    const auto [rate, decay, seconds] = GetParam();
    auto plate = makePlate(rate, decay);
    const auto ir = impulseResponse(*plate, static_cast<int>(static_cast<double>(rate) * seconds * 0.9));
    const double measured =
        pomwick::test::schroederDecaySeconds(ir, static_cast<double>(rate), 250.0, 1000.0);
    EXPECT_NEAR(measured, seconds, seconds * 0.15);
}

INSTANTIATE_TEST_SUITE_P(Settings, PlateReverbDecay,
                         testing::Values(DecayCase{48000.0f, 0.1f, 1.25}, DecayCase{48000.0f, 0.19f, 1.925},
                                         DecayCase{48000.0f, 0.4f, 3.5}, DecayCase{44100.0f, 0.19f, 1.925},
                                         DecayCase{96000.0f, 0.19f, 1.925},
                                         DecayCase{384000.0f, 0.1f, 1.25}));

// Nothing comes out before the pre-delay has passed; then the tank answers on both sides.
TEST(PlateReverb, FirstOutputFollowsThePreDelay)
{
    auto plate = makePlate(48000.0f, 0.19f);
    std::vector<float> right;
    const auto left = impulseResponse(*plate, 48000, &right);
    const auto firstAudible = [](const std::vector<float>& s)
    {
        for (size_t n = 0; n < s.size(); ++n)
            if (std::abs(s[n]) > 1e-6f)
                return static_cast<int>(n);
        return -1;
    };
    const int preDelay = 960; // 20 ms
    EXPECT_GE(firstAudible(left), preDelay);
    EXPECT_GE(firstAudible(right), preDelay);
    EXPECT_LT(firstAudible(left), preDelay + 48 * 50);
    EXPECT_GT(pomwick::test::peakMagnitude(left), 1e-3f);
    EXPECT_GT(pomwick::test::peakMagnitude(right), 1e-3f);
}

TEST(PlateReverb, ClearSilencesTheTail)
{
    auto plate = makePlate(48000.0f, 0.4f);
    impulseResponse(*plate, 12000);
    plate->clear();
    std::vector<float> silence(24000);
    for (auto& s : silence)
    {
        float r = 0.0f;
        plate->process(0.0f, 0.0f, s, r);
        ASSERT_EQ(r, 0.0f);
    }
    EXPECT_EQ(pomwick::test::peakMagnitude(silence), 0.0f);
}

// After every clear the plate answers as a fresh one, whether more or less than a line's length was
// written since the previous clear.
TEST(PlateReverb, AfterEveryClearThePlateAnswersAsAFreshOne)
{
    auto fresh = makePlate(48000.0f, 0.4f);
    const auto reference = impulseResponse(*fresh, 12000);
    auto plate = makePlate(48000.0f, 0.4f);
    impulseResponse(*plate, 12000);
    for (const int length : {300, 5000, 40, 9000, 2500, 12000, 7000})
    {
        SCOPED_TRACE(length);
        plate->clear();
        const auto answer = impulseResponse(*plate, length);
        for (int n = 0; n < length; ++n)
            ASSERT_EQ(answer[static_cast<std::size_t>(n)], reference[static_cast<std::size_t>(n)]) << n;
    }
}

// With mix 0 the plate is a straight wire; with full-scale noise and the longest decay the wet
// output stays finite and bounded.
TEST(PlateReverb, MixZeroPassesInputAndLoudInputStaysBounded)
{
    auto plate = makePlate(48000.0f, 1.0f);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-4.0f, 4.0f);
    float peak = 0.0f;
    for (int n = 0; n < 96000; ++n)
    {
        float l = 0.0f, r = 0.0f;
        plate->process(noise(random), noise(random), l, r);
        ASSERT_TRUE(std::isfinite(l) && std::isfinite(r));
        peak = std::max({peak, std::abs(l), std::abs(r)});
    }
    EXPECT_LT(peak, 64.0f);

    plate->setMix(0.0f);
    plate->updateCoefficients();
    for (int n = 0; n < 1000; ++n)
    {
        const float a = noise(random), b = noise(random);
        float l = 0.0f, r = 0.0f;
        plate->process(a, b, l, r);
        ASSERT_EQ(l, a);
        ASSERT_EQ(r, b);
    }
}

} // namespace

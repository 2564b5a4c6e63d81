#include "ovk/audio/ProgramDependentRelease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace ovk::audio
{
namespace
{
constexpr double rate = 48000.0;
constexpr float minimumMs = 10.0f, baseMs = 100.0f, maximumMs = 500.0f;

struct Material
{
    const char* name;
    std::function<float(int)> sample;
    bool sounds;
};

// The release two seconds into `material` with the dependence given.
float settledRelease(const Material& material, float dependence)
{
    ProgramDependentRelease release;
    release.prepare(rate);
    release.setTimes(minimumMs, baseMs, maximumMs, dependence, 20.0f, 1.0f);
    release.reset();
    float last = 0.0f;
    for (int n = 0; n < 2 * static_cast<int>(rate); ++n)
        last = release.processSample(material.sample(n));
    return last;
}

// Without dependence the release is the base release whatever the material; with full dependence the
// material moves it away from the base, within the minimum and maximum.
TEST(ProgramDependentReleaseTest, OnlyADependenceLetsTheMaterialMoveTheRelease)
{
    const Material materials[] = {
        {"clicks every 10 ms", [](int n) { return n % 480 == 0 ? 1.0f : 0.0f; }, true},
        {"100 Hz sine",
         [](int n) { return static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 100.0 * n / rate)); },
         true},
        {"silence", [](int) { return 0.0f; }, false},
    };
    for (const Material& material : materials)
    {
        SCOPED_TRACE(material.name);
        EXPECT_NEAR(settledRelease(material, 0.0f), baseMs, 1e-3f);
        if (material.sounds)
        {
            const float dependent = settledRelease(material, 1.0f);
            EXPECT_GT(std::abs(dependent - baseMs), 50.0f);
            EXPECT_GE(dependent, minimumMs);
            EXPECT_LE(dependent, maximumMs);
        }
    }
}
} // namespace
} // namespace ovk::audio

/*
 * Checks pomwick::safetyStage in two ways: a table of exact input and output pairs, then a fine
 * sweep from 0.99 to 1.2, where the curve starts to bend.
 */
#include "pomwick/model/SafetyStage.h"

#include <gtest/gtest.h>

#include <limits>

TEST(SafetyStage, ZeroesNonFiniteAndBendsLoudSamplesBelowOne)
{
    // The largest float below 1, so loud samples saturate here and never reach 1.
    constexpr float justBelowOne = 0.99999994f;
    struct Case
    {
        float in;
        float out;
    };
    const Case cases[] = {
        {1.5f, justBelowOne},
        {-1.5f, -justBelowOne},
        {0.5f, 0.5f},
        {-0.999f, -0.999f},
        {0.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 0.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
        {1.0e30f, justBelowOne},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pomwick::safetyStage(c.in), c.out) << "input " << c.in;
}

TEST(SafetyStage, IsMonotonicAndStaysBelowOneAcrossTheKnee)
{
    float previous = 0.0f;
    // The added steps round, but no expectation depends on an exact x.
    for (float x = 0.99f; x < 1.2f; x += 1.0e-5f)
    {
        const float y = pomwick::safetyStage(x);
        EXPECT_GE(y, previous) << x;
        EXPECT_LT(y, 1.0f) << x;
        previous = y;
    }
}

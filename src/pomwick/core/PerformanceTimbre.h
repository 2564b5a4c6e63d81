/*
 * Holds two body amounts that start at zero and compare member by member.
 */
#pragma once

namespace pomwick
{
struct PerformanceTimbre
{
    float bodyKeyTracking = 0.0f; // -1..1
    float bodyVelocityCutoff = 0.0f;

    bool operator==(const PerformanceTimbre&) const = default;
};
} // namespace pomwick

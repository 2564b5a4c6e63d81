#pragma once

#include <cstddef>
#include <vector>

namespace pomwick
{
// The windowed-sinc table every band-limited sample read uses: the normalised sinc at steps of
// 1/1024 up to an argument of 64, then the falling half of a Blackman window at steps of 1/1024
// over 0..1. Built once, before any audio runs, and read-only afterwards.
class PreparedSampleReadKernel
{
public:
    static constexpr int stepsPerUnit = 1024;
    static constexpr std::size_t sincSize = 64 * stepsPerUnit + 1; // 65,537
    static constexpr std::size_t windowSize = stepsPerUnit + 1;    // 1,025
    static constexpr std::size_t size = sincSize + windowSize;     // 66,562

    PreparedSampleReadKernel();

    const float* data() const { return values.data(); }
    const float* sinc() const { return values.data(); }
    const float* window() const { return values.data() + sincSize; }

private:
    std::vector<float> values;
};
} // namespace pomwick

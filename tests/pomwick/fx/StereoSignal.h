#pragma once

// Stereo test signals and a sample-by-sample driver for the rack's effect instances.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <vector>

namespace pomwick::test
{

struct StereoSignal
{
    std::vector<float> left, right;

    explicit StereoSignal(std::size_t length = 0) : left(length, 0.0f), right(length, 0.0f) {}
    std::size_t size() const { return left.size(); }

    // Sets one sample pair (ignored beyond the end).
    void set(std::size_t at, float leftValue, float rightValue)
    {
        if (at < size())
        {
            left[at] = leftValue;
            right[at] = rightValue;
        }
    }

    static StereoSignal noise(std::size_t length, float amplitude, unsigned seed = 1)
    {
        StereoSignal s(length);
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> value(-amplitude, amplitude);
        for (std::size_t n = 0; n < length; ++n)
        {
            s.left[n] = value(random);
            s.right[n] = value(random);
        }
        return s;
    }

    static StereoSignal sine(std::size_t length, double frequency, double rate, float amplitude)
    {
        StereoSignal s(length);
        for (std::size_t n = 0; n < length; ++n)
        {
            const auto v = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency *
                                                                   static_cast<double>(n) / rate));
            s.left[n] = v;
            s.right[n] = v;
        }
        return s;
    }

    // A click on both channels at the first sample, then silence.
    static StereoSignal impulse(std::size_t length, float amplitude)
    {
        StereoSignal s(length);
        if (length > 0)
        {
            s.left.front() = amplitude;
            s.right.front() = amplitude;
        }
        return s;
    }

    static StereoSignal constant(std::size_t length, float value)
    {
        StereoSignal s(length);
        std::fill(s.left.begin(), s.left.end(), value);
        std::fill(s.right.begin(), s.right.end(), value);
        return s;
    }
};

// Runs `instance.process` over every sample pair of `signal` in place.
template<typename Instance>
void processAll(Instance& instance, StereoSignal& signal, std::size_t from = 0, std::size_t to = 0)
{
    if (to == 0 || to > signal.size())
        to = signal.size();
    for (std::size_t n = from; n < to; ++n)
        instance.process(signal.left[n], signal.right[n]);
}

// Centre of mass of a positive response in [from, to): the delay of a (fractionally) delayed impulse.
inline double centroid(const std::vector<float>& signal, std::size_t from, std::size_t to)
{
    double weighted = 0.0, total = 0.0;
    for (std::size_t n = from; n < to && n < signal.size(); ++n)
    {
        weighted += static_cast<double>(n - from) * static_cast<double>(signal[n]);
        total += static_cast<double>(signal[n]);
    }
    return total != 0.0 ? weighted / total : -1.0;
}

// Feeds the same noise to one instance as a whole buffer (processSamples) and to the other sample
// by sample (process): the samples must be the same to the bit. `checked` counts the samples
// compared so far, for the message.
template<typename Instance>
::testing::AssertionResult buffersMatchSamples(Instance& buffered, Instance& sampled, std::size_t block,
                                               float amplitude, unsigned seed, std::size_t& checked)
{
    auto signal = StereoSignal::noise(block, amplitude, seed);
    auto expected = signal;
    buffered.processSamples(signal.left.data(), signal.right.data(), static_cast<int>(block));
    for (std::size_t n = 0; n < block; ++n)
        sampled.process(expected.left[n], expected.right[n]);
    for (std::size_t n = 0; n < block; ++n, ++checked)
        if (!(signal.left[n] == expected.left[n]) || !(signal.right[n] == expected.right[n]))
            return ::testing::AssertionFailure() << "sample " << checked << ": " << signal.left[n] << ", "
                                                 << signal.right[n] << " against " << expected.left[n] << ", "
                                                 << expected.right[n];
    return ::testing::AssertionSuccess();
}

} // namespace pomwick::test

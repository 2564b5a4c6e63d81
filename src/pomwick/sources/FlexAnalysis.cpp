/*
 * Splits a stereo region into harmonic and percussive parts and locates its attacks. The
 * constructor does all the work: it takes windowed spectra of both channels, derives one soft mask
 * from medians of their joint magnitude, and resynthesises each channel through that mask.
 * Whatever the harmonic part leaves over becomes the percussive part. Attacks are found
 * separately, from the smoothed energy of the unsplit channels. The spectral steps share one
 * scratch buffer and one FFT, so they must run one after another, and they check for cancellation
 * once per frame.
 */
#include "pomwick/sources/FlexAnalysis.h"

#include "pomwick/sources/AnalysisFFT.h"
#include "pomwick/sources/FlexCancelled.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <deque>
#include <numbers>
#include <stdexcept>

namespace pomwick
{
namespace
{
using Complex = std::complex<double>;

constexpr int medianReach = 5; // 11-point medians across time and across frequency

// Rounds to the nearest integer, ties to even.
long nearest(double x)
{
    return std::lrint(x);
}

// Mirrors an index into 0..n-1 half-sample-wise (-1 reads 0, n reads n-1), as often as needed.
long mirrored(long i, long n)
{
    // Short ranges may need several reflections: with n = 3, index -5 becomes 4 and then 1. n must
    // be at least 1, or the loop would not end.
    while (i < 0 || i >= n)
        i = i < 0 ? -i - 1 : 2 * n - i - 1;
    return i;
}

double median(std::array<double, 2 * medianReach + 1>& values)
{
    // Only the sixth smallest of the 11 values is put in place and the others are reordered, so
    // callers refill the array before each call.
    auto middle = values.begin() + medianReach;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}


// The frame grid shared by analysis and resynthesis. Frame l is centred on sample l * hop and
// starts half a window earlier; both passes must use the same values to line up.
struct Framing
{
    long half = 0, window = 0, hop = 0, frames = 0, bins = 0, samples = 0;
};

// The short-time spectra of one channel: bins 0..W/2 of every frame, frame after frame.
std::vector<Complex> spectra(const std::vector<float>& channel, const Framing& f,
                             const std::vector<double>& hann, AnalysisFFT& fft, std::vector<Complex>& scratch,
                             const std::function<bool()>& cancel)
{
    std::vector<Complex> out(static_cast<std::size_t>(f.frames * f.bins));
    for (long l = 0; l < f.frames; ++l)
    {
        throwIfCancelled(cancel);
        // Frame 0 starts before the sound (at -1024 for a 2048 window); positions outside the
        // channel read as zero.
        const long start = l * f.hop - f.half;
        for (long m = 0; m < f.window; ++m)
        {
            const long n = start + m;
            const double x =
                n >= 0 && n < f.samples ? static_cast<double>(channel[static_cast<std::size_t>(n)]) : 0.0;
            scratch[static_cast<std::size_t>(m)] = x * hann[static_cast<std::size_t>(m)];
        }
        fft.forward(scratch.data(), scratch.data());
        // The input is real, so the upper bins mirror these and need not be stored.
        std::copy_n(scratch.begin(), f.bins, out.begin() + l * f.bins);
    }
    return out;
}

// Overlap-adds the masked spectra of one channel back into its harmonic part, and takes the
// percussive part as what is left of the channel.
void separate(const std::vector<float>& channel, const std::vector<Complex>& spectrum,
              const std::vector<double>& mask, const Framing& f, const std::vector<double>& hann,
              AnalysisFFT& fft, std::vector<Complex>& scratch, std::vector<float>& harmonic,
              std::vector<float>& percussive, const std::function<bool()>& cancel)
{
    const auto n = static_cast<std::size_t>(f.samples);
    std::vector<double> sum(n, 0.0), weight(n, 0.0);
    const auto w = static_cast<std::size_t>(f.window);
    for (long l = 0; l < f.frames; ++l)
    {
        throwIfCancelled(cancel);
        const std::size_t row = static_cast<std::size_t>(l * f.bins);
        // The masked bins, completed by conjugate symmetry and conjugated for the inverse.
        for (long k = 0; k < f.bins; ++k)
            scratch[static_cast<std::size_t>(k)] = std::conj(spectrum[row + static_cast<std::size_t>(k)] *
                                                             mask[row + static_cast<std::size_t>(k)]);
        // Bins 0 and w / 2 have no partner and are left alone: for w = 2048 this fills 1025 to
        // 2047.
        for (std::size_t k = 1; k < w / 2; ++k)
            scratch[w - k] = std::conj(scratch[k]);
        fft.forward(scratch.data(), scratch.data());
        const long start = l * f.hop - f.half;
        for (long m = 0; m < f.window; ++m)
        {
            const long at = start + m;
            if (at < 0 || at >= f.samples)
                continue;
            const double h = hann[static_cast<std::size_t>(m)];
            // The real part of conj(y) / W is the real part of y / W.
            sum[static_cast<std::size_t>(at)] +=
                scratch[static_cast<std::size_t>(m)].real() / static_cast<double>(f.window) * h;
            // The window was applied once before the transform and once after it, so dividing by
            // the summed squares restores the original level where the mask is 1.
            weight[static_cast<std::size_t>(at)] += h * h;
        }
    }
    harmonic.resize(n);
    percussive.resize(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double h = weight[i] > 0.0 ? sum[i] / weight[i] : 0.0;
        harmonic[i] = static_cast<float>(h);
        // Taking the difference makes the two parts add up to the channel again, apart from float
        // rounding.
        percussive[i] = static_cast<float>(static_cast<double>(channel[i]) - h);
    }
}

// Finds peaks of the smoothed energy that stand out from their surroundings and from the sound
// just before them. The list comes back in ascending position with no position twice, and is empty
// for silence.
std::vector<FlexAnalysis::Attack> findAttacks(const std::vector<float>& left, const std::vector<float>& right,
                                              int rate)
{
    std::vector<FlexAnalysis::Attack> attacks;
    const long n = static_cast<long>(left.size());
    double peak = 0.0;
    for (long i = 0; i < n; ++i)
        peak = std::max({peak, std::abs(static_cast<double>(left[static_cast<std::size_t>(i)])),
                         std::abs(static_cast<double>(right[static_cast<std::size_t>(i)]))});
    // Silence must leave here, because the samples are divided by the peak below.
    if (peak == 0.0 || n == 0)
        return attacks;

    std::vector<double> e(static_cast<std::size_t>(n)), s(static_cast<std::size_t>(n) + 1, 0.0);
    for (long i = 0; i < n; ++i)
    {
        const double a = static_cast<double>(left[static_cast<std::size_t>(i)]) / peak;
        const double b = static_cast<double>(right[static_cast<std::size_t>(i)]) / peak;
        e[static_cast<std::size_t>(i)] = a * a + b * b;
        // Running sums, with s[i] covering the samples before i, make each window average a single
        // subtraction.
        s[static_cast<std::size_t>(i) + 1] = s[static_cast<std::size_t>(i)] + e[static_cast<std::size_t>(i)];
    }
    const long w1 = std::max(1L, nearest(0.001 * rate));
    // Forced odd so the window is centred: at 48 kHz w1 is 48 and m is 49, covering i - 24 to i +
    // 24. The divisor stays m at the ends, as if silence lay outside.
    const long m = w1 | 1;
    std::vector<double> z(static_cast<std::size_t>(n));
    double largest = 0.0;
    for (long i = 0; i < n; ++i)
    {
        const double v = (s[static_cast<std::size_t>(std::min(i + w1 / 2 + 1, n))] -
                          s[static_cast<std::size_t>(std::max(0L, i - w1 / 2))]) /
                         static_cast<double>(m);
        z[static_cast<std::size_t>(i)] = v;
        largest = std::max(largest, v);
    }
    const auto Z = [&](long i) { return z[static_cast<std::size_t>(i)]; };
    const double threshold = 0.02 * largest;
    // At 48 kHz the lag is 96 samples and the span 1921. The minimum of m + 1 keeps the averaging
    // windows at p and p - lag from sharing samples.
    const long lag = std::max(nearest(0.002 * rate), m + 1);
    const long span = std::max(nearest(0.04 * rate), m + 2) | 1;

    // A(i): the largest Z over i - span + 1 .. i, by a monotonic queue.
    std::vector<double> a(static_cast<std::size_t>(n));
    std::deque<long> queue;
    for (long i = 0; i < n; ++i)
    {
        // Values in the queue fall strictly from front to back, so the front is the maximum. An
        // entry no larger than the new one can never be the maximum again.
        while (!queue.empty() && Z(queue.back()) <= Z(i))
            queue.pop_back();
        queue.push_back(i);
        while (queue.front() <= i - span)
            queue.pop_front();
        a[static_cast<std::size_t>(i)] = Z(queue.front());
    }

    for (long i = 0; i < n;)
    {
        // A candidate starts where the energy has just risen; a run of equal values is then
        // treated as one peak.
        if (!(Z(i) > 0.0 && (i == 0 || Z(i - 1) < Z(i))))
        {
            ++i;
            continue;
        }
        long end = i;
        while (end + 1 < n && Z(end + 1) == Z(i))
            ++end;
        const bool isPeak = end + 1 >= n || Z(end + 1) < Z(i);
        // A plateau is represented by its middle: 10 to 13 gives 11. Advancing i before the tests
        // below lets each continue move on.
        const long p = (i + end) / 2;
        i = end + 1;
        if (!isPeak)
            continue;

        const double top = Z(p);
        // Measures prominence: walk outwards both ways until something higher than the peak, and
        // keep the lowest value on each side. With a top of 1.0 and lows of 0.3 and 0.6 it is 0.4,
        // and it must reach 2 % of the largest smoothed energy.
        double lowLeft = top, lowRight = top;
        for (long j = p; j >= 0 && Z(j) <= top; --j)
            lowLeft = std::min(lowLeft, Z(j));
        for (long j = p; j < n && Z(j) <= top; ++j)
            lowRight = std::min(lowRight, Z(j));
        if (top - std::max(lowLeft, lowRight) < threshold)
            continue;
        // The peak must exceed four times the largest energy in the span ending lag samples
        // earlier, which is twice in amplitude. For p = 5000 at 48 kHz that span is 2984 to 4904.
        // A peak closer to the start than the lag has no such span and passes.
        if (p >= lag && !(top > 4.0 * a[static_cast<std::size_t>(p - lag)]))
            continue;

        // Smoothing blurs the moment, so the attack is placed on the strongest single sample
        // within m of the peak, the earliest on a tie.
        const long from = std::max(0L, p - m), to = std::min(p + m + 1, n);
        long position = from;
        for (long j = from; j < to; ++j)
            if (e[static_cast<std::size_t>(j)] > e[static_cast<std::size_t>(position)])
                position = j;
        // Neighbouring peaks can settle on the same sample; they become one attack with the
        // greater strength.
        auto same = std::find_if(attacks.begin(), attacks.end(),
                                 [&](const FlexAnalysis::Attack& x) { return x.position == position; });
        if (same != attacks.end())
            same->strength = std::max(same->strength, top);
        else
            attacks.push_back({static_cast<int>(position), top});
    }
    std::stable_sort(attacks.begin(), attacks.end(),
                     [](const FlexAnalysis::Attack& x, const FlexAnalysis::Attack& y)
                     { return x.position < y.position; });
    return attacks;
}
} // namespace

std::size_t FlexAnalysis::windowLength(double rate)
{
    // Same formula as in the constructor, which refuses regions shorter than this; change both
    // together. Doubling a rounded half keeps the length even, as the bin layout requires.
    return static_cast<std::size_t>(2 * nearest(rate * 2048.0 / 44100.0 * 0.5));
}

FlexAnalysis::FlexAnalysis(const Source& region, const std::function<bool()>& cancel)
{
    const int rate = static_cast<int>(region.sampleRate);
    Framing f;
    f.half = nearest(rate * 2048.0 / 44100.0 * 0.5);
    f.window = 2 * f.half;
    // At 48 kHz half is 1115 and the window 2230, so the hop of 557.5 rounds to the even 558.
    f.hop = nearest(0.25 * static_cast<double>(f.window));
    f.samples = static_cast<long>(region.left.size());
    if (f.window < 2 || f.hop < 1 || f.samples < f.window)
        throw std::invalid_argument("Flex selection shorter than analysis window");
    // Rounded up plus one, so the last frame is centred at or past the end: 2048 samples with a
    // hop of 512 give 5 frames, centred on 0 to 2048.
    f.frames = (f.samples + f.hop - 1) / f.hop + 1;
    f.bins = f.window / 2 + 1;

    left = region.left;
    // Mono is duplicated so that later steps can assume two channels. A right channel that is
    // present must be as long as the left, whose length indexes both.
    right = region.right.empty() ? region.left : region.right;
    sampleRate = rate;

    const auto w = static_cast<std::size_t>(f.window);
    std::vector<double> hann(w);
    for (std::size_t m = 0; m < w; ++m)
        hann[m] =
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(m) / static_cast<double>(w));
    AnalysisFFT fft(w);
    std::vector<Complex> scratch(w);

    const auto spectrumLeft = spectra(left, f, hann, fft, scratch, cancel);
    const auto spectrumRight = spectra(right, f, hann, fft, scratch, cancel);

    const auto cells = static_cast<std::size_t>(f.frames * f.bins);
    std::vector<double> magnitude(cells);
    for (std::size_t c = 0; c < cells; ++c)
        magnitude[c] = std::sqrt(std::norm(spectrumLeft[c]) + std::norm(spectrumRight[c]));

    std::vector<double> mask(cells);
    std::array<double, 2 * medianReach + 1> values{};
    for (long t = 0; t < f.frames; ++t)
    {
        throwIfCancelled(cancel);
        for (long k = 0; k < f.bins; ++k)
        {
            for (long d = -medianReach; d <= medianReach; ++d)
                values[static_cast<std::size_t>(d + medianReach)] =
                    magnitude[static_cast<std::size_t>(mirrored(t + d, f.frames) * f.bins + k)];
            // The median over time keeps steady tones and drops brief events; the one over
            // frequency below keeps broadband clicks and drops narrow tones.
            const double h = median(values);
            for (long d = -medianReach; d <= medianReach; ++d)
                values[static_cast<std::size_t>(d + medianReach)] =
                    magnitude[static_cast<std::size_t>(t * f.bins + mirrored(k + d, f.bins))];
            const double p = median(values);
            const double total = h * h + p * p;
            // A soft share between 0 and 1: h = 3 and p = 1 give 0.9 harmonic. An empty cell gets
            // an even split, avoiding 0 / 0.
            mask[static_cast<std::size_t>(t * f.bins + k)] = total == 0.0 ? 0.5 : h * h / total;
        }
    }

    separate(left, spectrumLeft, mask, f, hann, fft, scratch, harmonicLeft, percussiveLeft, cancel);
    separate(right, spectrumRight, mask, f, hann, fft, scratch, harmonicRight, percussiveRight, cancel);
    attacks = findAttacks(left, right, rate);
}
} // namespace pomwick

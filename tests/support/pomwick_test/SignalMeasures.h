#pragma once

// Measurements on rendered audio for DSP tests: single-bin spectra, band filtering, the
// Schroeder decay time of an impulse response and the pitch of a sine cycle by cycle.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace pomwick::test
{

// Magnitude of the normalised DFT of `signal[start, start + count)` at `frequency` (a sine of
// amplitude A gives about A / 2 when the window holds whole cycles).
inline double dftMagnitude(const std::vector<float>& signal, double frequency, double rate,
                           std::size_t start = 0, std::size_t count = 0)
{
    if (count == 0 || start + count > signal.size())
        count = signal.size() > start ? signal.size() - start : 0;
    if (count == 0)
        return 0.0;
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    double re = 0.0, im = 0.0;
    for (std::size_t n = 0; n < count; ++n)
    {
        const double x = signal[start + n];
        re += x * std::cos(w * static_cast<double>(n));
        im -= x * std::sin(w * static_cast<double>(n));
    }
    return std::sqrt(re * re + im * im) / static_cast<double>(count);
}

// The frequency between `low` and `high` (in steps of `step` Hz) where the magnitude response of
// an impulse response is smallest: the notch of a filter.
inline double notchFrequency(const std::vector<float>& impulseResponse, double rate, double low, double high,
                             double step)
{
    double best = low, bestMagnitude = 1e300;
    for (double f = low; f <= high; f += step)
    {
        const double m = dftMagnitude(impulseResponse, f, rate);
        if (m < bestMagnitude)
        {
            bestMagnitude = m;
            best = f;
        }
    }
    return best;
}

// A second-order section (RBJ cookbook), used to band-limit a measured response.
class Biquad
{
public:
    static Biquad highPass(double frequency, double rate) { return make(frequency, rate, true); }
    static Biquad lowPass(double frequency, double rate) { return make(frequency, rate, false); }

    double process(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    static Biquad make(double frequency, double rate, bool high)
    {
        const double w = 2.0 * std::numbers::pi * frequency / rate;
        const double alpha = std::sin(w) / std::numbers::sqrt2; // Q = 1/sqrt(2): Butterworth
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        Biquad q;
        if (high)
        {
            q.b0 = (1.0 + c) / 2.0 / a0;
            q.b1 = -(1.0 + c) / a0;
        }
        else
        {
            q.b0 = (1.0 - c) / 2.0 / a0;
            q.b1 = (1.0 - c) / a0;
        }
        q.b2 = q.b0;
        q.a1 = -2.0 * c / a0;
        q.a2 = (1.0 - alpha) / a0;
        return q;
    }

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

// The signal passed through fourth-order high- and low-pass filters at the band edges.
inline std::vector<double> bandLimited(const std::vector<float>& signal, double rate, double low, double high)
{
    Biquad h1 = Biquad::highPass(low, rate), h2 = Biquad::highPass(low, rate);
    Biquad l1 = Biquad::lowPass(high, rate), l2 = Biquad::lowPass(high, rate);
    std::vector<double> out(signal.size());
    for (std::size_t n = 0; n < signal.size(); ++n)
        out[n] = l2.process(l1.process(h2.process(h1.process(signal[n]))));
    return out;
}

// Decay time (seconds to fall 60 dB) of an impulse response in the band low..high: Schroeder's
// backward integration of the band's energy, with a least-squares line through the decay curve
// between -5 and -35 dB. Returns 0 when the curve never reaches -35 dB.
inline double schroederDecaySeconds(const std::vector<float>& impulseResponse, double rate, double low,
                                    double high)
{
    const std::vector<double> band = bandLimited(impulseResponse, rate, low, high);
    std::vector<double> energy(band.size() + 1, 0.0);
    for (std::size_t n = band.size(); n-- > 0;)
        energy[n] = energy[n + 1] + band[n] * band[n];
    if (!(energy[0] > 0.0))
        return 0.0;
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0, count = 0.0;
    bool reached = false;
    for (std::size_t n = 0; n < band.size(); ++n)
    {
        const double level = 10.0 * std::log10(std::max(energy[n] / energy[0], 1e-30));
        if (level < -35.0)
        {
            reached = true;
            break;
        }
        if (level > -5.0)
            continue;
        const double t = static_cast<double>(n) / rate;
        sx += t;
        sy += level;
        sxx += t * t;
        sxy += t * level;
        count += 1.0;
    }
    if (!reached || count < 2.0)
        return 0.0;
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    return slope < 0.0 ? -60.0 / slope : 0.0;
}

// One reading of a pitch track: the frequency of one cycle and the time of its middle.
struct PitchReading
{
    double seconds = 0.0;
    double hz = 0.0;
};

// The frequency of a near-sinusoidal signal cycle by cycle, from its upward zero crossings
// (interpolated between samples), from `start` on.
inline std::vector<PitchReading> pitchTrack(const std::vector<float>& signal, double rate,
                                            std::size_t start = 0)
{
    std::vector<PitchReading> track;
    double previous = -1.0;
    for (std::size_t n = std::max<std::size_t>(start, 1); n < signal.size(); ++n)
    {
        const double a = signal[n - 1], b = signal[n];
        if (!(a < 0.0 && b >= 0.0))
            continue;
        const double crossing = static_cast<double>(n - 1) + a / (a - b);
        if (previous >= 0.0)
            track.push_back({(previous + crossing) / (2.0 * rate), rate / (crossing - previous)});
        previous = crossing;
    }
    return track;
}

// The mean period in seconds of a curve sampled at `times`, from its upward crossings of `level`
// (interpolated); 0 with fewer than two crossings.
inline double crossingPeriod(const std::vector<double>& times, const std::vector<double>& values,
                             double level)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < values.size() && i < times.size(); ++i)
    {
        const double a = values[i - 1] - level, b = values[i] - level;
        if (!(a < 0.0 && b >= 0.0))
            continue;
        const double t = times[i - 1] + (times[i] - times[i - 1]) * a / (a - b);
        if (crossings == 0)
            first = t;
        last = t;
        ++crossings;
    }
    return crossings < 2 ? 0.0 : (last - first) / static_cast<double>(crossings - 1);
}

inline bool allFinite(const std::vector<float>& signal)
{
    return std::all_of(signal.begin(), signal.end(), [](float x) { return std::isfinite(x); });
}

inline float peakMagnitude(const std::vector<float>& signal, std::size_t start = 0)
{
    float peak = 0.0f;
    for (std::size_t n = start; n < signal.size(); ++n)
        peak = std::max(peak, std::abs(signal[n]));
    return peak;
}

} // namespace pomwick::test

/*
 * Renders one region at a range of semitone steps, each as long as the region itself. `prepare`
 * checks the input, cuts the region and analyses it once, then calls `render` for each step and
 * collects the results in a bank. `render` stretches the harmonic and percussive parts by separate
 * methods, reads both back at the pitch ratio, which undoes the change of length, and adds them.
 * Helpers report cancellation and failure by throwing, and `prepare` turns what they throw into a
 * `FlexFailure`.
 */
#include "pomwick/sources/NativeFlexPreparation.h"

#include "ovk/stretch/OfflineStretcher.h"
#include "pomwick/sources/FlexAnalysis.h"
#include "pomwick/sources/FlexCancelled.h"
#include "pomwick/sources/PreparedSampleReadKernel.h"
#include "pomwick/sources/SampleReader.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <stdexcept>

namespace pomwick
{
namespace
{
// In frames. `prepare` holds the whole source to this limit, not just the selected region, and
// `validRender` holds each render to it.
constexpr std::size_t longestRegion = 1440000;


// Halves away from zero.
long rounded(double x)
{
    return std::lround(x);
}

// Later stages keep the rate in an `int`, so a fractional rate would lose its fraction there.
bool wholeRate(double rate)
{
    return std::isfinite(rate) && rate >= 8000.0 && rate <= 192000.0 && rate == std::floor(rate);
}

bool finite(const std::vector<float>& channel)
{
    return std::all_of(channel.begin(), channel.end(), [](float x) { return std::isfinite(x); });
}

// An empty right channel is accepted as mono; otherwise both channels must have the same length.
bool validRender(const Source& s)
{
    return wholeRate(s.sampleRate) && s.left.size() >= 2 && s.left.size() <= longestRegion &&
           (s.right.empty() || s.right.size() == s.left.size()) && finite(s.left) && finite(s.right);
}

// Counts the mip levels as well as the full-rate channels. The sum ends up in the bank's `bytes`,
// which the region worker counts against its own budget.
std::size_t heldBytes(const Source& s)
{
    std::size_t values = s.left.size() + s.right.size();
    for (const auto& level : s.leftMips)
        values += level.size();
    for (const auto& level : s.rightMips)
        values += level.size();
    return values * sizeof(float);
}

bool finiteLevels(const Source& s)
{
    return std::all_of(s.leftMips.begin(), s.leftMips.end(), finite) &&
           std::all_of(s.rightMips.begin(), s.rightMips.end(), finite);
}

// Reads two channels back at `ratio` into `frames` frames through the shared sample reader.
Source resample(std::vector<float> left, std::vector<float> right, int rate, double ratio, std::size_t frames,
                const PreparedSampleReadKernel& kernel)
{
    Source temporary;
    temporary.left = std::move(left);
    temporary.right = std::move(right);
    temporary.sampleRate = rate;
    prepareSource(temporary);
    // The ratio is the same for the whole render, so one plan serves every frame.
    const auto plan = SampleReader::select(temporary, ratio, &kernel, 0.0, -1.0);
    Source out;
    out.sampleRate = rate;
    out.left.resize(frames);
    out.right.resize(frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        // Output frame i reads position i * ratio. At ratio 2, a part stretched to twice its
        // length is read at 0, 2, 4 and so on, which restores the length and raises the pitch by
        // an octave.
        const auto frame = SampleReader::readStereo(temporary, static_cast<double>(i) * ratio, plan);
        out.left[i] = frame.left;
        out.right[i] = frame.right;
    }
    return out;
}

// The harmonic part stretched by `ratio` in `steps` steps, each from a clean stretcher.
void stretchHarmonic(std::vector<float>& left, std::vector<float>& right, int rate, double ratio, int steps,
                     const std::function<bool()>& cancel)
{
    const auto len = static_cast<double>(left.size());
    const long pad = static_cast<long>(rate * 0.12);
    for (int i = 1; i <= steps; ++i)
    {
        throwIfCancelled(cancel);
        // Each target is worked out from the original length, so rounding does not build up over
        // the steps. With ratio 4, two steps and 1,000 frames, the targets are 2,000 and 4,000.
        const long target = rounded(std::pow(ratio, static_cast<double>(i) / steps) * len);
        const auto current = static_cast<long>(left.size());
        // Taken from the rounded lengths, so it can differ slightly from the ideal ratio of one
        // step.
        const double factor = static_cast<double>(target) / static_cast<double>(current);
        // Silence either side lets the stretcher settle before and ring out after the signal.
        const long inputLength = current + 2 * pad;
        std::vector<float> inL(static_cast<std::size_t>(inputLength), 0.0f), inR(inL.size(), 0.0f);
        std::copy(left.begin(), left.end(), inL.begin() + pad);
        std::copy(right.begin(), right.end(), inR.begin() + pad);
        // The padding is stretched along with the signal. For 48,000 frames at 48 kHz and a factor
        // of 2, the pad is 5,760 frames each side, so 59,520 frames go in and 119,040 come out.
        const long outputLength = rounded(static_cast<double>(inputLength) * factor);
        std::vector<float> outL(static_cast<std::size_t>(outputLength)), outR(outL.size());
        const float* inputs[] = {inL.data(), inR.data()};
        float* outputs[] = {outL.data(), outR.data()};
        const auto outcome =
            ovk::stretch::OfflineStretcher::stretch(inputs, 2, static_cast<std::size_t>(inputLength), outputs,
                                                    static_cast<std::size_t>(outputLength), rate, cancel);
        if (outcome == ovk::stretch::OfflineStretcher::Outcome::cancelled)
            throw FlexCancelled{};
        if (outcome != ovk::stretch::OfflineStretcher::Outcome::done)
            throw std::runtime_error("Flex time scaling failed");
        // Skips the stretched leading silence. In the same example the signal starts at 11,520 and
        // runs for 96,000 frames, leaving 11,520 frames of tail to discard.
        const long skip = rounded(factor * static_cast<double>(pad));
        // The lengths are rounded separately, so the copy is checked against the end of the
        // output.
        if (skip + target > outputLength)
            throw std::runtime_error("Flex output bounds");
        // The result replaces the input and feeds the next step.
        left.assign(outL.begin() + skip, outL.begin() + skip + target);
        right.assign(outR.begin() + skip, outR.begin() + skip + target);
    }
}

// The percussive part laid out at `ratio` by Hann grains; around a selected attack the input is
// copied one to one, so the attack lands at its stretched place and stays sharp.
void stretchPercussive(const FlexAnalysis& a, double ratio, std::vector<float>& outLeft,
                       std::vector<float>& outRight, const std::function<bool()>& cancel)
{
    const auto len = static_cast<long>(a.left.size());
    // Half a grain, growing with the ratio. At 44.1 kHz and ratio 2, `g` is 512, the grain 1,024,
    // the hop 256 and `reach` 1,024.
    const long g = std::max(1L, std::lrint(a.sampleRate * 512.0 / 44100.0 * ratio * 0.5));
    const long grain = 2 * g;
    const long hop = std::max(1L, std::lrint(0.25 * static_cast<double>(grain)));
    const double reach = std::max(ratio, 1.0) * static_cast<double>(g);

    // Attacks are picked greedily, strongest first and the earlier one on a tie, so a weak attack
    // close to a strong one gives way to it.
    std::vector<FlexAnalysis::Attack> byStrength = a.attacks;
    std::stable_sort(byStrength.begin(), byStrength.end(),
                     [](const FlexAnalysis::Attack& x, const FlexAnalysis::Attack& y) {
                         return x.strength != y.strength ? x.strength > y.strength : x.position < y.position;
                     });
    // In input frames. Attacks further apart than this land about two reaches apart or more, so
    // their one-to-one zones hardly meet in the output. In the example above the spacing is 1,024,
    // and attacks 1,025 apart land 2,050 apart.
    const auto spacing = static_cast<long>(std::floor(2.0 * reach / ratio));
    std::vector<long> selected;
    for (const auto& attack : byStrength)
        if (std::none_of(selected.begin(), selected.end(),
                         [&](long s) { return std::abs(s - attack.position) <= spacing; }))
            selected.push_back(attack.position);
    std::sort(selected.begin(), selected.end());

    const auto m = static_cast<long>(std::floor(ratio * static_cast<double>(len) + 0.5));
    // Uses the rounded output length, so that the whole input maps onto exactly `m` frames.
    const double scale = static_cast<double>(m) / static_cast<double>(len);
    std::vector<double> sumL(static_cast<std::size_t>(m), 0.0), sumR(sumL.size(), 0.0),
        weight(sumL.size(), 0.0);
    std::vector<double> hann(static_cast<std::size_t>(grain));
    for (long q = 0; q < grain; ++q)
        hann[static_cast<std::size_t>(q)] =
            0.5 -
            0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(q) / static_cast<double>(grain));

    // Starts at a multiple of the hop at least `g` before frame 0 and runs until `g` past the end,
    // so the edges are covered by as many overlapping grains as the middle. With `g` 512 and hop
    // 256 the first centre is -512.
    for (long centre = -hop * ((g + hop - 1) / hop); centre < m + g; centre += hop)
    {
        throwIfCancelled(cancel);
        // The input frame under the grain's centre when no attack is near: the output position
        // scaled back.
        auto from = static_cast<long>(std::floor(static_cast<double>(centre) / scale + 0.5));
        for (const long attack : selected)
        {
            const double landed = static_cast<double>(attack) * scale;
            if (std::abs(static_cast<double>(centre) - landed) <= reach)
            {
                // Keeps the grain's distance from the attack the same in input and output. With
                // scale 2, an attack at 1,000 lands at 2,000, and a grain centred at 2,100 reads
                // around 1,100 instead of 1,050. Overlapping grains near the attack then add up
                // the same input frames, which keeps it from smearing.
                from = static_cast<long>(
                    std::floor(static_cast<double>(centre) - landed + static_cast<double>(attack) + 0.5));
                break;
            }
        }
        for (long o = std::max(0L, centre - g); o < std::min(centre + g, m); ++o)
        {
            const double w = hann[static_cast<std::size_t>(o - centre + g)];
            const auto at = static_cast<std::size_t>(o);
            // The weight grows even where the grain reads outside the input, so those frames count
            // as silence rather than making the remaining grains louder.
            weight[at] += w;
            const long x = from + (o - centre);
            if (x >= 0 && x < len)
            {
                sumL[at] += static_cast<double>(a.percussiveLeft[static_cast<std::size_t>(x)]) * w;
                sumR[at] += static_cast<double>(a.percussiveRight[static_cast<std::size_t>(x)]) * w;
            }
        }
    }
    outLeft.resize(static_cast<std::size_t>(m));
    outRight.resize(static_cast<std::size_t>(m));
    for (std::size_t i = 0; i < static_cast<std::size_t>(m); ++i)
    {
        // Dividing by the summed windows evens out the level however the grains overlap. The Hann
        // window is zero at its first point, so a zero weight has to be ruled out before dividing.
        outLeft[i] = weight[i] > 0.0 ? static_cast<float>(sumL[i] / weight[i]) : 0.0f;
        outRight[i] = weight[i] > 0.0 ? static_cast<float>(sumR[i] / weight[i]) : 0.0f;
    }
}
} // namespace

// Pitch changes while length stays: +12 semitones gives ratio 2, so the parts are stretched to
// double length and read back twice as fast; -12 halves them and reads at half speed. A shift of
// exactly zero returns the analysed channels unprocessed.
Source NativeFlexPreparation::render(const FlexAnalysis& a, double semitones,
                                     const PreparedSampleReadKernel& kernel,
                                     const std::function<bool()>& cancel)
{
    const std::size_t len = a.left.size();
    if (semitones == 0.0)
    {
        Source same;
        same.left = a.left;
        same.right = a.right;
        same.sampleRate = a.sampleRate;
        return same;
    }
    const double ratio = std::exp2(semitones / 12.0);
    // One step for each octave begun, so no step stretches by much more than 2 or less than about
    // a half: 12 semitones take one step, 13 take two.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(semitones) / 12.0)));

    // Copies, because `stretchHarmonic` overwrites its arguments while the analysis is shared by
    // every render.
    std::vector<float> harmonicLeft = a.harmonicLeft, harmonicRight = a.harmonicRight;
    stretchHarmonic(harmonicLeft, harmonicRight, a.sampleRate, ratio, steps, cancel);
    Source out =
        resample(std::move(harmonicLeft), std::move(harmonicRight), a.sampleRate, ratio, len, kernel);

    std::vector<float> percussiveLeft, percussiveRight;
    stretchPercussive(a, ratio, percussiveLeft, percussiveRight, cancel);
    const Source percussive =
        resample(std::move(percussiveLeft), std::move(percussiveRight), a.sampleRate, ratio, len, kernel);
    // Both parts were read back to exactly `len` frames, so they line up frame by frame.
    for (std::size_t i = 0; i < len; ++i)
    {
        out.left[i] += percussive.left[i];
        out.right[i] += percussive.right[i];
    }
    return out;
}

std::variant<PreparedFlexBank, FlexFailure>
NativeFlexPreparation::prepare(const Source& source, SampleRegionKey key, std::size_t budget,
                               const std::function<bool()>& cancel, float cents)
{
    const std::size_t frames = source.left.size();
    // A token of 0 is refused, and the region must span at least two frames inside the source.
    // These checks also keep the casts and iterator arithmetic below within range.
    if (!std::isfinite(cents) || std::abs(cents) > 100.0f || !wholeRate(source.sampleRate) || frames < 2 ||
        frames > longestRegion || (!source.right.empty() && source.right.size() != frames) ||
        !finite(source.left) || !finite(source.right) || key.token == 0 || key.last <= key.first ||
        key.last >= frames)
        return FlexFailure::invalidInput;

    const auto n = static_cast<std::size_t>(key.last - key.first + 1);
    // Dividing the budget avoids a product that could overflow, and turns away a region that is
    // too large before any rendering.
    if (n > budget / bytesPerFrame)
        return FlexFailure::outOfBudget;
    // Tested here so that a short region gets its own answer; the exception from `FlexAnalysis`
    // would end up as `renderFailed`.
    if (n < FlexAnalysis::windowLength(source.sampleRate))
        return FlexFailure::tooShort;

    try
    {
        PreparedFlexBank bank;
        {
            // This scope releases the region copy and the analysis as soon as the last step is
            // rendered.
            Source region;
            region.sampleRate = source.sampleRate;
            const auto first = static_cast<std::ptrdiff_t>(key.first);
            const auto end = static_cast<std::ptrdiff_t>(key.last + 1);
            region.left.assign(source.left.begin() + first, source.left.begin() + end);
            if (!source.right.empty())
                region.right.assign(source.right.begin() + first, source.right.begin() + end);
            const FlexAnalysis analysis(region, cancel);
            const PreparedSampleReadKernel kernel;

            for (int j = PreparedFlexBank::lowestStep; j <= PreparedFlexBank::highestStep; ++j)
            {
                throwIfCancelled(cancel);
                // The fine tuning shifts every step alike: step -3 with 25 cents renders at -2.75
                // semitones.
                Source r = render(analysis, static_cast<double>(j) + static_cast<double>(cents) / 100.0,
                                  kernel, cancel);
                if (!validRender(r))
                    return FlexFailure::renderFailed;
                r.name = "Rubber Band";
                r.objectIndex = -1;
                prepareSource(r);
                // `render` leaves the mip levels empty, so they can only be checked after
                // `prepareSource`.
                if (!finiteLevels(r))
                    return FlexFailure::renderFailed;
                // Adds up the real size, mip levels included, and gives up at the first render
                // that passes the budget.
                bank.bytes += heldBytes(r);
                if (bank.bytes > budget)
                    return FlexFailure::outOfBudget;
                bank.sources[static_cast<std::size_t>(j - PreparedFlexBank::lowestStep)] = std::move(r);
            }
        }
        bank.key = key;
        // Only the address is kept. The region worker compares it with a request's source to
        // decide whether the bank still fits.
        bank.origin = &source;
        bank.cents = cents;
        return bank;
    }
    catch (const FlexCancelled&)
    {
        return FlexFailure::cancelled;
    }
    catch (const std::bad_alloc&)
    {
        return FlexFailure::outOfBudget;
    }
    catch (...)
    {
        // Takes in the runtime errors thrown by `stretchHarmonic` and anything else not caught
        // above, so none of these exceptions reaches the worker's loop.
        return FlexFailure::renderFailed;
    }
}
} // namespace pomwick

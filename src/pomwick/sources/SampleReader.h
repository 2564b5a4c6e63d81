#pragma once

#include "pomwick/sources/PreparedSampleReadKernel.h"
#include "pomwick/sources/Source.h"
#include "pomwick/sources/StereoFrame.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pomwick
{
// Reads a Source at fractional positions for a playback ratio (source frames per output sample).
// `select` plans a read once per ratio or window change; the reads then cost a fixed number of
// table lookups and multiply-adds, never allocate and never fail (impossible reads are silent).
class SampleReader
{
public:
    struct Plan
    {
        std::int32_t level = 0; // mip level read, 0 for the full-rate channels
        std::int32_t taps = 64; // half-width of the sinc in frames: 64 or 32
        bool sinc = false;      // windowed-sinc reads; false for linear reads
        double ratio = 1.0;     // playback ratio left after the mip level (sinc reads)
        double cutoff = 0.94;   // sinc cutoff as a fraction of the level's Nyquist frequency
        bool valid = true;      // false: every read is silent
        std::int64_t first = 0; // readable window, in the level's frames
        std::int64_t last = 0;
    };

    // What a reader keeps between the sinc reads of one plan: sin and cos of pi * cutoff * m for
    // every tap's whole distance m, made when a cutoff and half-width serve a second read in a row,
    // or follow a cutoff close to the last read's; reads of a cutoff close to theirs take them
    // turned (a ratio that jumps about never pays for them). With them a read costs one small
    // sine and cosine instead of three wide ones and weighs and sums its taps in one pass: the
    // sinc reads were the largest share of a held Object note's cost. The same windowed-sinc sums
    // to a float's last places.
    struct SincTerms
    {
        double cutoff = -1.0; // what `sine` and `cosine` were made for; negative: nothing yet
        std::int32_t taps = 0;
        double pendingCutoff = -1.0; // the last read's, made at the next read with the same
        std::int32_t pendingTaps = 0;
        alignas(64) std::array<float, 128> sine{}; // by tap, from the first (farthest before)
        alignas(64) std::array<float, 128> cosine{};
        // The same terms turned to a cutoff close to `cutoff` (a pitch LFO moves it a little every
        // sample): see TurnedTerms in the source. A read turns them for itself; they are stored for
        // a cutoff read twice in a row (`lastTurn`, the last one turned).
        double turnedCutoff = -1.0;
        double lastTurn = -1.0;
        alignas(64) std::array<float, 128> turnedSine{};
        alignas(64) std::array<float, 128> turnedCosine{};
    };

    // `first` and `last` are full-rate frame positions; a negative `last` means the last frame.
    static Plan select(const Source& source, double ratio, const PreparedSampleReadKernel* kernel,
                       double first, double last);

    // The plan `select` makes for `ratio` in the window `plan` was selected for, made from `plan`
    // when the ratio keeps its mip level (sinc reads): true then, false (`plan` untouched) when
    // only `select` can tell. A ratio that moves every sample (pitch modulation) replans every
    // sample; this keeps that to a few comparisons and the cutoff's division.
    static bool retune(const Source& source, Plan& plan, double ratio);

    // One-shot read at a full-rate position: silent outside the source and the plan's window.
    // `terms`, when given, is kept by the caller for reads with this plan (see SincTerms).
    static StereoFrame readStereo(const Source& source, double position, const Plan& plan,
                                  SincTerms* terms = nullptr);
    // Up to `maximumRun` one-shot reads with one plan, each the value readStereo gives it: a run of
    // reads shares the work of their angles (a held Object note reads its samples a run ahead).
    static constexpr int maximumRun = 16;
    static void readStereoRun(const Source& source, const double* positions, int count, const Plan& plan,
                              SincTerms& terms, StereoFrame* frames);
    // Up to `maximumRun` one-shot reads under a ratio that moves read by read (a pitch that moves
    // every sample): read k takes `plan` retuned to `ratios[k]` and is the value
    // readStereo(source, positions[k], that plan, &terms) gives it read after read; `terms` are
    // left as those reads leave them. The reads stop before one whose plan retune cannot make, or
    // (past the first) one that would make or store terms or note a cutoff (and at once without
    // AVX-512): the count made is returned. The reads after the first change the terms only in
    // their last turned cutoff: `lastTurns[k]` is that before read k, so a caller that drops the
    // reads from k >= 1 on puts it back.
    static int readStereoMovingRun(const Source& source, const double* positions, const Plan& plan,
                                   const double* ratios, int count, SincTerms& terms, StereoFrame* frames,
                                   double* lastTurns);
    // Read that wraps the position (and the kernel's taps) into the plan's window.
    static StereoFrame readStereoLoop(const Source& source, double position, const Plan& plan,
                                      SincTerms* terms = nullptr);

    // The windowed-sinc read of one frame at a position in the level's frames; for a mono source
    // `right` is the left channel again and `mono` is true.
    static StereoFrame bandLimited(const std::vector<float>& left, const std::vector<float>& right, bool mono,
                                   double position, const Plan& plan, bool loop, SincTerms* terms = nullptr);

    // The 2 * taps weights of a sinc read at fraction 0..1 past a frame, and their sum. Processors
    // with AVX-512 or AVX2 compute sixteen or eight at a time (sixteen by angle addition, for half-
    // widths that are multiples of 16 up to 64; every way within a few units in the last place of
    // the windowed sinc); `lanes` caps that width, 1 always takes the one-at-a-time path.
    static double tapWeights(int taps, double cutoff, double fraction, float* weights, int lanes = 16);
};
} // namespace pomwick

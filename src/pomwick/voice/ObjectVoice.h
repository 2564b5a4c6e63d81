#pragma once

#include "pomwick/model/SampleParameters.h"
#include "pomwick/sources/SampleReader.h"
#include "pomwick/sources/SampleWindow.h"
#include "pomwick/sources/StereoFrame.h"

#include <array>
#include <cstdint>

namespace pomwick
{
class PreparedSampleReadKernel;
struct PreparedSampleRegion;
struct PreparedFlexBank;
struct Source;

// The Object layer of a voice: the recorded object read at the note's pitch inside its region
// window, with fades, gain, a loop with a crossfaded seam, the flex bank's renders, granular
// scrubbing and the accent treatment. Audio thread only: every call is free of allocation and
// locks; the source, region and flex bank are borrowed from the patch the voice keeps alive.
class ObjectVoice
{
public:
    enum class Mode : std::int32_t
    {
        plain = 0,   // the object is the whole sound
        layered = 1, // a Wave layer sounds too; scrub grains become a filtered accent
        accent = 2   // a Wave layer sounds too; without a loop the object is a decaying attack
    };

    // What the render loop asks of the layer for one sample.
    struct Playback
    {
        double ratio = 1.0;      // pitch ratio for grains
        double plainRatio = 1.0; // pitch ratio for plain playback and the flex choice
        float scrubPosition = 0.0f;
        float scrubTone = 0.5f;
        float grainMs = 90.0f;
        float scrubMix = 0.0f;
        bool scrub = false;
        bool reverse = false;
        bool repeat = false;
        bool replan = false;
        bool loop = false;
        float loopStart = 0.0f; // fractions of the whole source
        float loopEnd = 1.0f;
        float seam = 5.0f; // ms
        bool softSeam = false;
        // Nobody hears the layer (the balance gives it no share): positions, ends and accent move
        // on, and the plain read, which nothing hears, is skipped.
        bool silent = false;
    };

    // How far the layer has played through its window (or the scrub position while scrubbing),
    // 0..1. The division waits until asked: the render reads only a call's last sample's.
    struct Progress
    {
        double place = 0.0;
        double span = 1.0;
        float scrubbed = 0.0f;
        bool scrubbing = false;
        float value() const { return scrubbing ? scrubbed : static_cast<float>(place / span); }
    };

    struct Output
    {
        StereoFrame frame;
        StereoFrame grainFrame;
        StereoFrame plainFrame;
        float wetLevel = 1.0f;
        float dryLevel = 1.0f;
        Progress progress;
        bool finished = false;    // the sample reached its end and the voice may stop
        bool windowEnded = false; // region on, not scrubbing, position at the window's end
        // The plain read has reached the end of its window (without a loop), whatever the mode,
        // the scrubbing or the repeat: a released note that waits for its sample can end now.
        bool ended = false;
    };

    void prepare(double sampleRate);
    // False when the layer cannot play this note.
    bool configure(const SampleParameters& parameters, const Source& source, int rootNote,
                   const PreparedSampleReadKernel* kernel, const PreparedSampleRegion* region,
                   const PreparedFlexBank* flexBank);
    // The plain ratios of a sample and the `count` - 1 after it, whose playback is the sample's
    // otherwise: `base` times each of `factors` (a held note's pitch under moving modulation).
    struct RatiosAhead
    {
        double base;
        const double* factors;
        int count;
    };
    static constexpr RatiosAhead noRatiosAhead{1.0, nullptr, 0};
    // With `ahead` given (its first ratio the playback's plain ratio), a held note under a moving
    // pitch reads its plain read that many samples ahead: the same reads, the same values. Taken by
    // reference: by value its three fields were stored apart and loaded as two wider words, and
    // every call waited for the stores (about 9 % of a held voice with the opening sound).
    Output next(const Source& source, const Playback& playback, Mode mode, const RatiosAhead& ahead);
    Output next(const Source& source, const Playback& playback, Mode mode)
    {
        return next(source, playback, mode, noRatiosAhead);
    }
    // One windowed read at a position in window frames: fades, gain and the edge ramps applied.
    // `terms` (optional) are what the reads with this plan keep between them.
    StereoFrame sourceRead(const Source& source, double position, const SampleReader::Plan& plan,
                           const Source* flexSource, bool loop,
                           SampleReader::SincTerms* terms = nullptr) const;
    // Restarts on a new source with a crossfade.
    void changeSource();

    const SampleWindow& window() const { return sampleWindow; }

private:
    static constexpr int grainSlots = 8;

    struct Grain
    {
        bool active = false;
        double position = 0.0;
        double rate = 0.0;
        int age = 0;
        int length = 0;
        const Source* flexSource = nullptr;
        SampleReader::Plan plan;
    };

    // The bounds of a loop in window frames with its seam.
    struct Loop
    {
        double start = 0.0;
        double end = 0.0;
        float seam = 0.0f;
        bool soft = false;
    };

    struct Plans
    {
        SampleReader::Plan whole;
        SampleReader::Plan loop;
    };

    // Back to the start of the sample: positions, loop, grains, flex choice and accent.
    void restart();
    const Source& readSource(const Source& source, const Source* flexSource) const;
    // What the plain read's plans were made from; a default value matches no real read.
    struct PlanInputs
    {
        const Source* source = nullptr;
        const Source* flex = nullptr;
        double ratio = 0.0;
        double span = -1.0;
        double loopStart = -1.0;
        double loopEnd = -1.0;
        bool operator==(const PlanInputs&) const = default;
    };

    // Where a window position lies in what is read and the level (fades, gain, edge ramp) its
    // frame takes; false when the position reads nothing.
    bool readPlace(const Source& source, double position, const Source* flex, bool loopRead, double& at,
                   double& level) const;
    // Where a window position lies in what is read (readPlace's `at`).
    double readAt(double position, const Source* flex) const;
    // True when every one-shot read from `from` to `to` (from <= to) takes the same `level`, the
    // gain alone (past the fades and the edge ramps), as readPlace would give it.
    bool flatBetween(const Source& source, double from, double to, double& level) const;
    // The plain one-shot read with the current plans, served from the reads made a run ahead
    // while the position steps by the same ratio.
    StereoFrame wholeRead(const Source& source, double position, double step,
                          const SampleReader::Plan& plan) const;
    Plans plansFor(const Source& source, const Source* flexSource, double ratio, const Loop& loop,
                   double span, bool looping) const;
    const Plans& currentPlans(const Source& source, double ratio, double span, bool looping);
    // Whether the one-shot read at `position` was read ahead with the plans currentPlans would give;
    // one read ahead under a moving ratio leaves the plans and the run's state as its read would.
    bool servesAhead(const Source& source, double position, double ratio, double span);
    // The plain one-shot reads from `position` under a moving ratio read ahead (readMovingRun), as
    // many as next() will read one after another with the plans retuned read by read; false when
    // none could be.
    bool readMovingAhead(const Source& source, double position, double span, const RatiosAhead& ratios,
                         Mode mode);
    // Drops what was read ahead under a moving ratio and not served: the terms as if never read,
    // and (`settle`) the plain plans retuned to the last ratio served. The test inline: a sample
    // not served with nothing to drop (most of them, where nothing is read ahead) pays no call.
    void dropMovingAhead(bool settle)
    {
        if (ahead.moving && ahead.next < ahead.count)
            dropMoving(settle);
    }
    void dropMoving(bool settle);
    // The window's plain ratio for the playback's (the region's tuning and tracking).
    double windowRatio(double ratio) const
    {
        const SampleWindow& w = sampleWindow;
        if (w.region == 0)
            return ratio;
        return w.tracking != 0 ? ratio * w.ratio : w.fineRatio;
    }
    double seamLength(const Loop& loop, double sourceRate, double plainRatio) const;
    StereoFrame plainRead(const Source& source, double position, const Loop& loop, double seam, bool wrapped,
                          bool loopOn, double ratio, const Plans& plans) const;
    StereoFrame grains(const Source& source, const Playback& playback, double grainRatio, double span);

    double outputRate = 48000.0;
    // Source frames per output sample at a ratio of 1, for the last source rate: the read's step is
    // the ratio times it (a moving pitch divided for it every sample, on the way to the plan).
    double stepSourceRate = -1.0;
    double rateScale = 1.0;
    int fadeLength = 240;
    SampleWindow sampleWindow;
    const PreparedSampleReadKernel* kernel = nullptr;
    const PreparedSampleRegion* region = nullptr;
    const PreparedFlexBank* flexBank = nullptr;
    const Source* flexSource = nullptr;
    bool flexChosen = false;

    std::array<double, 2> positions{}; // [0] plain playback, [1] while scrubbing
    Loop loop;
    bool wrapped = false;
    bool loopWasOn = false;
    int loopChangeCount = 0;
    Loop oldLoop;
    double oldPosition = 0.0;
    bool oldWrapped = false;

    int flexFadeCount = 0;
    StereoFrame flexFrozen;
    StereoFrame previousPlain;

    std::array<Grain, grainSlots> grainSlot;
    int spawnTimer = 0;

    float accentLevel = 1.0f;
    float accentDecay = 1.0f;
    StereoFrame accentLowpass;

    Plans plainPlans;
    PlanInputs planInputs;
    // Kept by the plain reads between samples: [0] for the whole window's plan, [1] the loop's.
    mutable std::array<SampleReader::SincTerms, 2> plainTerms{};

    // The plain reads made ahead: reading a run at once shares the work of its angles and calls.
    struct Ahead
    {
        const Source* source = nullptr;
        const Source* flex = nullptr;
        double step = 0.0;
        double expected = -1.0; // the position after the last one read; -1: none
        int next = 0;
        int count = 0;
        // Read under a moving ratio (readMovingAhead): each read's step, and the terms' last turned
        // cutoff before it. (The flag sits by the counts: a sample that is not served reads them.)
        bool moving = false;
        std::array<double, SampleReader::maximumRun> position{};
        std::array<StereoFrame, SampleReader::maximumRun> frame{};
        std::array<double, SampleReader::maximumRun> steps{};
        std::array<double, SampleReader::maximumRun> lastTurns{};
    };
    mutable Ahead ahead;

    int sourceFadeCount = 0;
    StereoFrame sourceFrozen;
    StereoFrame lastOutput;
};
} // namespace pomwick

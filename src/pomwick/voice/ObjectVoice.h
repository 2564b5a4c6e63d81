#pragma once

#include "pomwick/core/SampleParameters.h"
#include "pomwick/sources/SampleReader.h"
#include "pomwick/sources/StereoFrame.h"

#include <cstdint>

namespace pomwick
{
class PreparedSampleReadKernel;
struct PreparedSampleRegion;
struct PreparedFlexBank;
struct Source;

// The Object layer of a voice: the recorded object read at the note's pitch inside its region
// window, with fades, loop, flex renders, granular scrubbing and the accent treatment.
// Neutral for now: it accepts every note, stays silent and reports its sample finished at once.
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
    };

    struct Output
    {
        StereoFrame frame;
        StereoFrame grainFrame;
        StereoFrame plainFrame;
        float wetLevel = 1.0f;
        float dryLevel = 1.0f;
        float progress = 0.0f;
        bool finished = false;    // the sample reached its end and the voice may stop
        bool windowEnded = false; // region on, not scrubbing, position at the window's end
    };

    void prepare(double sampleRate);
    // False when the layer cannot play this note.
    bool configure(const SampleParameters& parameters, const Source& source, int rootNote,
                   const PreparedSampleReadKernel* kernel, const PreparedSampleRegion* region,
                   const PreparedFlexBank* flexBank);
    Output next(const Source& source, const Playback& playback, Mode mode);
    StereoFrame sourceRead(const Source& source, double position, const SampleReader::Plan& plan,
                           const Source* flexSource, bool loop) const;
    // Restarts on a new source with a crossfade.
    void changeSource();
};
} // namespace pomwick

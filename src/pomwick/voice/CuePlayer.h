#pragma once

#include "pomwick/model/Controls.h"
#include "pomwick/model/Patch.h"
#include "pomwick/model/Timing.h"
#include "pomwick/sources/PreparedSampleReadKernel.h"
#include "pomwick/sources/Source.h"
#include "pomwick/voice/BasicInstrument.h"
#include "pomwick/voice/ObjectVoice.h"

#include <array>
#include <cstdint>
#include <memory>

namespace pomwick::scene
{
enum class CueKind : std::int32_t
{
    regionAudition = 0,
    object = 1,
    tape = 2,
    drawer = 3,
    slate = 4
};

// The sounds of the paper scene: the audition of the selected object region, the object's own sound
// when it is tapped (or a whole note of the current sound), the tape dispenser, the drawer and the
// slate. A request is a timeline of at most two timed events, each starting one of two playback slots
// or a note on the player's own instrument. Audio thread only (construction aside): no allocation, no
// locks; the patches and sources it plays stay alive through the publication.
class CuePlayer
{
public:
    struct Event
    {
        const Source* source = nullptr;
        const Patch* patch = nullptr;
        double start = 0.0;   // seconds on the cue clock
        double length = -1.0; // seconds; negative: to the end of the source
        bool voice = false;   // play through an object voice with `parameters`
        SampleParameters parameters{};
        std::int32_t rootNote = 48;
        const PreparedSampleReadKernel* kernel = nullptr;
    };

    // The cue's state for the interface, packed as the processor publishes it after every block.
    struct StateWords
    {
        std::uint64_t state = 0;
        std::uint64_t length = 0;
    };

    // The six cue sounds handed to `prepare`, in this order.
    enum SourceIndex : std::size_t
    {
        tapeDrag = 0,
        tapeRip = 1,
        drawerOpen = 2,
        drawerClose = 3,
        slateWipe = 4,
        slateDraw = 5
    };

    CuePlayer();
    ~CuePlayer();
    CuePlayer(const CuePlayer&) = delete;
    CuePlayer& operator=(const CuePlayer&) = delete;

    void prepare(double sampleRate, std::array<const Source*, 6> sources);
    // Replaces the current cue. `objectIndex` is the patch's drawer object, or its source's, or -1.
    void request(CueKind kind, const Patch* patch, int objectIndex, std::uint32_t sequence, bool option1,
                 bool option2, bool option3, const SampleParameters* parameters,
                 const PreparedSampleReadKernel* kernel);
    // Forgets the pending events and the cue note; sounding slots keep sounding.
    void drop();
    // `drop`, and every sounding slot that is not fading yet fades out over 12 ms.
    void dropWithFade();
    // Starts a playback slot; the slot's pitch ratio, 0 when nothing started.
    double start(const Event& event);
    const PreparedFlexBank* flexFor(const Source& source, int rootNote, const Patch* patch,
                                    const SampleParameters& parameters) const;
    // Adds `count` samples of the cue into the buffers; `level` is the "output" control value.
    void render(float* left, float* right, int count, float level, const Controls& controls, Timing timing);

    void setGainTarget(float target) { gainTarget = target; }
    // The drawer's sound survives the sound change it announces.
    bool servesDrawerCue() const { return running && kind == CueKind::drawer; }
    bool servesSlateCue() const { return kind == CueKind::slate; }
    float peak() const { return lastPeak; }
    StateWords stateWords() const;
    bool references(const Patch* p) const;

    double clock() const { return cueClock; }
    bool active() const { return running; }
    bool started() const { return fired; }
    CueKind currentKind() const { return kind; }
    std::uint32_t sequence() const { return requestSequence; }
    float length() const { return cueLength; }

private:
    struct Slot
    {
        const Source* source = nullptr;
        const Patch* patch = nullptr;
        double position = 0.0;
        double end = 0.0;
        float fade = 1.0f;
        bool fading = false;
        std::int32_t fadeCounter = 0;
        bool voiceMode = false;
        ObjectVoice voice;
        double ratio = 1.0;
    };

    void fadeSlots();
    void fire(Event& event, const Controls& controls);
    StereoFrame renderSlot(Slot& slot);
    void scheduleAudition(const Patch& patch, const SampleParameters& parameters,
                          const PreparedSampleReadKernel* kernel);
    void scheduleScene(const Patch& patch, int objectIndex, bool option1, bool option2, bool option3);
    int fadeLength() const;

    std::array<Event, 2> events{};
    std::array<bool, 2> pending{};
    std::array<Slot, 2> slots{};
    std::array<const Source*, 6> cueSources{};
    double rate = 48000.0;
    double cueClock = 0.0;
    std::int64_t clockSamples = 0;
    double endTime = 0.0;
    std::uint32_t requestSequence = 0;
    CueKind kind = CueKind::regionAudition;
    bool option1 = false, option2 = false;
    bool running = false;
    bool fired = false;
    float lastPeak = 0.0f;
    float level = 1.0f;
    float gainTarget = 1.0f, gain = 1.0f;
    bool parametersGiven = false;
    bool levelInitialised = false;
    float cueLength = 0.0f;

    // The cue instrument: a whole note of the current sound for an object tap.
    std::unique_ptr<Instrument> instrument;
    const Patch* pendingPatch = nullptr;
    bool noteFlag = false;
    bool noteSounding = false;
    bool instrumentRunning = false;
    std::int32_t note = 48;
    double noteProgress = 0.0;
    double noteElapsed = 0.0;
};
} // namespace pomwick::scene

#pragma once

#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/model/Observation.h"
#include "pomwick/scene/CueFrame.h"
#include "pomwick/scene/Exchange.h"
#include "pomwick/scene/GesturePlayback.h"
#include "pomwick/scene/SlateExchange.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pomwick::scene
{
// The controller of the paper scene's choreography (message thread only). Once per frame `advance`
// reads the processor, steps the drawer exchange, the slate exchange, the gesture playback and the
// follow-up queue, and returns what the frame shows. It owns no component and draws nothing.
//
// Callers test `busy` first: while busy a drawer click, an Object-menu item or a Wave choice goes to
// `queueFollowUp` instead of `beginDrawer` or `startSlate`, and a click on the sound object does
// nothing.
class SceneInteraction
{
public:
    // A drawer or wave request waiting for the scene to be free. An empty value means a drawer item
    // drawn by the processor (rummage) or the next wave.
    struct FollowUp
    {
        bool drawer = false;
        std::optional<int> value;

        bool operator==(const FollowUp&) const = default;
    };

    // One frame of the scene, as `advance` returns it.
    struct Presentation
    {
        Presentation();

        control::Observation observation;
        PomwickProcessor::Frame frame{};
        GesturePose gesture{};          // its head and tape apply while `gestureActive`
        ExchangePose scene{};           // the pose to show
        SlatePose slate{};              // the chalk slate's voices
        std::optional<int> slateChoice; // a Wave-source menu id to apply in this frame
        std::uint64_t strikes = 0;      // audition cues that reached their strike
        float cueLevel = 0.0f;          // the cue's peak level while the audition sounds
        float callSeconds = 2.0f;       // since the mascot's call, at most 2
        bool gestureActive = false;
        bool struck = false;         // counts as one more held voice
        bool drawerRevealed = false; // a drawer choice became the sound in this frame
    };

    explicit SceneInteraction(PomwickProcessor& processor);
    ~SceneInteraction();
    SceneInteraction(const SceneInteraction&) = delete;
    SceneInteraction& operator=(const SceneInteraction&) = delete;

    // One frame: dt the elapsed seconds (any value; taken as 0..0.1), editing while a typed entry or
    // a sketch stroke is in progress.
    Presentation advance(float dt, bool reducedMotion, bool editing);

    // Starts a drawer exchange for a choice the processor staged; with no token only stops the slate
    // and cancels a pending drawer choice. Whether it started.
    bool beginDrawer(std::optional<unsigned long long> token, bool reducedMotion);
    // Starts a slate exchange toward a Wave-source menu id, or the next wave of `waveOrder`.
    bool startSlate(std::optional<int> wave, bool reducedMotion);
    // The user clicked the sound object.
    void audition(bool reducedMotion, std::chrono::steady_clock::time_point now);
    // Remembers a request for when the scene is free: at most one entry per kind, the newest value.
    void queueFollowUp(bool drawer, std::optional<int> value);

    // The slate runs, or a drawer exchange started here has not finished.
    bool busy() const;
    // Cancels a pending drawer choice with the processor and forgets it.
    void cancelDrawerChoice();
    // Puts the gesture playback to rest and forgets the audition it followed (a reset of the sound).
    void restGesture();
    const std::vector<FollowUp>& followUps() const { return queue; }

    // The Wave-source menu id that the observed sound's seven Wave-source values show.
    static int waveMenuId(const control::Observation& observation);
    // The waves "Next wave" steps through, by menu id.
    static std::vector<int> waveOrder();

    // Seconds since the mascot's call, at most 2; the pointer code writes 0 when the mascot is clicked.
    float callSeconds = 2.0f;

private:
    void requestSlate(int fromWave, int toWave, bool reducedMotion);
    void startFollowUp(bool reducedMotion);
    void endSlateIfStale(Presentation& p);
    void stopSlate();
    void stopExchange();
    void forgetDrawerChoice();
    void takeSource(const Patch& patch);
    bool readyForFollowUp() const;
    ExchangePose shownPose() const;

    PomwickProcessor& processor;

    Exchange exchange;
    bool swapDue = false;
    SlateExchange slate;
    GesturePlayback playback;

    std::uint64_t drawerToken = 0;
    bool drawerPending = false;
    std::uint32_t drawerCueId = 0;
    bool drawerExchangeOurs = false;

    std::uint32_t auditionCueId = 0;
    std::uint32_t lastStruckId = 0;
    std::uint64_t strikes = 0;
    std::uint64_t seenNoteStarts = 0;

    std::shared_ptr<const Source> lastSource;
    int currentIndex = -1;
    std::shared_ptr<const Source> auditionSource;
    int lastAuditionObject = 0;
    std::optional<std::chrono::steady_clock::time_point> lastAuditionTime;

    std::shared_ptr<const Source> slateSource;
    std::uint64_t slateGeneration = 0;
    std::uint64_t slateEditId = 0;
    bool slateHadEdit = false;
    std::uint32_t slateCueId = 0;
    bool slateCueSeen = false;
    float slateWaited = 0.0f;
    bool editingNow = false;
    bool editingAtRequest = false;

    std::uint64_t seenGeneration = 0;
    std::vector<FollowUp> queue;
};
} // namespace pomwick::scene

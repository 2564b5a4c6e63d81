#pragma once

#include "pomwick/core/Drawer.h"
#include "pomwick/core/MasterTrimSession.h"
#include "pomwick/core/SavedSounds.h"
#include "pomwick/core/StampedWrites.h"
#include "pomwick/library/Deck.h"
#include "pomwick/library/Generated.h"
#include "pomwick/library/SoundPreset.h"
#include "pomwick/model/ControlHistory.h"
#include "pomwick/model/Observation.h"
#include "pomwick/model/Patch.h"
#include "pomwick/model/PatchPublication.h"
#include "pomwick/model/Result.h"
#include "pomwick/sources/RegionReadiness.h"
#include "pomwick/sources/RegionRequests.h"
#include "pomwick/state/Prepared.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pomwick
{
// The message-side owner of the playable state: the current sound, the undo history with the open UI
// edit, the session edit of the master trim, the drawer and the status line. The control values live
// in the parameter tree; this reads and writes them there with host change gestures.
//
// Two locks, always taken in this order: the recursive operation lock for a whole operation, then the
// short state lock around the data members. Parameter writes, host gestures and the adoption hook run
// without the state lock. The audio thread never touches this object.
//
// It is also the region worker's only party: it says what prepared sample data the current sound
// still needs and republishes the sound with that data attached.
class ColdControlState : public RegionRequests
{
public:
    using Snapshot = ControlHistory::Snapshot;
    using Mask = ControlHistory::Mask;
    using RegionRequest = pomwick::RegionRequest;

    using DrawerItem = pomwick::DrawerItem;

    // What a whole-state change writes besides the Patch.
    struct Adoption
    {
        using Value = StampedWrites::Value;
        struct Slots
        {
            std::optional<Snapshot> other;
            bool bActive = false;
        };

        std::vector<Value> values; // written in this order
        const char* interruptedMessage = "";
        bool resetInstrument = false; // run the adoption hook before the sound is offered
        bool addToDrawer = false;     // an imported source not yet in the drawer joins it
        bool resetHistory = false;
        std::int32_t savedSoundIndex = -1;
        std::optional<float> masterTrim;
        std::optional<Slots> slots;
    };

    // What saving needs, taken in one go.
    struct SaveCapture
    {
        Snapshot current;
        std::optional<Snapshot> other; // the other A/B sound, when there is one
        bool bActive = false;          // the current sound is slot B
        float masterTrim = 0.0f;       // dB, made legal
    };

    // Ends, when it goes out of scope, the host gestures an operation has to end, whichever way the
    // operation leaves. Declared after the operation lock's guard so that it runs with that lock held
    // and the state lock released.
    class DeferredGestureEnds
    {
    public:
        explicit DeferredGestureEnds(ColdControlState& s) : state(&s) {}
        ~DeferredGestureEnds();
        DeferredGestureEnds(const DeferredGestureEnds&) = delete;
        DeferredGestureEnds& operator=(const DeferredGestureEnds&) = delete;

        ColdControlState* state;
        Mask mask;
        bool endMasterTrim = false;
    };

    // Throws std::invalid_argument without a reset hook or without drawer items: the opening sound is
    // the first drawer item, and whole-sound changes rely on the hook.
    ColdControlState(juce::AudioProcessorValueTreeState& parameters, PatchPublication& publication,
                     std::function<void()> adoptionHook, std::vector<DrawerItem> drawerItems);
    ~ColdControlState() override;
    ColdControlState(const ColdControlState&) = delete;
    ColdControlState& operator=(const ColdControlState&) = delete;

    // Parameter access.
    // The current value of a control or sound parameter, made legal by its row; 0 when unknown and for
    // "masterTrim".
    float parameter(const char* id) const;
    // Writes a parameter (any of the 221) without gesture or lock.
    void setParameterValue(const char* id, float value);
    // A direct write outside any UI edit, with its own gesture unless the open edit holds one; recorded
    // nowhere.
    void parameter(const char* id, float value);
    Patch patch() const;
    void report(const control::Result& result);
    // The current edit state, without prepared sample data when that data is tied to the region worker.
    // The caller holds the state lock.
    Snapshot editStateLocked() const;
    void endHostGestures(const Mask& mask);

    // Publication.
    control::Result publish(Patch patch, std::uint64_t importToken, bool record);
    control::Result publishImpl(Patch patch, std::uint64_t importToken, bool record,
                                const Adoption* adoption);
    static Adoption adoptionOf(const Snapshot& snapshot);
    void collect() override;

    // UI edits.
    std::uint64_t beginUiEdit();
    bool isUiEditCurrent(std::uint64_t id) const;
    std::optional<std::uint64_t> openUiEdit() const;
    bool previewUiParameter(std::uint64_t id, const char* parameterId, float value);
    bool editUiSketch(std::uint64_t id, Sketch sketch);
    void commitUiEdit(std::uint64_t id);
    void cancelUiEdit(std::uint64_t id);
    void edit(Sketch sketch);

    // Session edits of "masterTrim", outside the undo history.
    std::uint64_t beginSessionEdit();
    bool isSessionEditCurrent(std::uint64_t id) const;
    bool previewSessionValue(std::uint64_t id, float value);
    void commitSessionEdit(std::uint64_t id);
    void cancelSessionEdit(std::uint64_t id);

    // Undo history.
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    control::Result applyEditState(const Snapshot& snapshot);

    // Ready-made sounds and the read model. Positions number the built-in starting points first, then
    // the saved sounds.
    static std::size_t firstSavedPosition();
    control::Result loadFactoryPreset(std::size_t position);
    // Merges presets into the saved sounds: a preset id already listed replaces its entry in place,
    // as does the same category and name (case ignored). A preset with state bytes is decoded now and
    // skipped when it does not decode; one listed without them is decoded when it is loaded.
    void addSoundPresets(const std::vector<presets::SoundPreset>& presets);
    // Reads and decodes the saved sound at a position when it was listed without its state; the
    // failure is the load's failure. Runs outside the operation lock, as decoding does.
    control::Result readSavedSound(std::size_t position);
    // Every saved sound's identity, sort order and file (a user preset's), without state bytes.
    std::vector<presets::SoundPreset> soundPresets() const;
    std::int32_t factoryPresetIndex() const;
    // The position preset stepping continues from.
    std::int32_t browsePresetIndex() const;
    std::int32_t presetIndexLocked(const Snapshot& snapshot) const;
    juce::String labelLocked(const Snapshot& snapshot) const;
    control::Observation observe() const;

    // Drawer and sound choices.
    std::vector<std::string> drawerNames() const;
    // A source the control state already holds with the same audio as `candidate`, so that equal
    // audio exists once; empty when there is none. The caller holds the state lock.
    std::shared_ptr<const Source> heldCopy(const Source& candidate) const;
    // Makes drawer item `n` the sound's source, with the sample window at its defaults and the
    // item's root note: one undo step.
    control::Result selectDrawerSource(int n);
    // The next drawer item of the shuffled bag, never the current source; -1 when no other exists.
    int nextRummageIndex();
    // A drawer choice is staged first (it takes a token and changes nothing) and revealed later,
    // unless a newer sound choice has overtaken it.
    std::optional<std::uint64_t> stageRummage();
    std::optional<std::uint64_t> stageDrawerSource(int n);
    bool drawerChoiceCurrent(std::uint64_t token) const;
    void cancelDrawerChoice(std::uint64_t token);
    control::Result revealDrawerChoice(std::uint64_t token);

    // Imports: `beginImport` takes a token (a new sound-choice generation); `commitImport` makes the
    // decoded source the sound (one undo step, nothing else of the sound changes) and appends it to the
    // drawer, unless a newer sound choice came in between (code 1).
    std::uint64_t beginImport();
    control::Result commitImport(std::shared_ptr<const Source> source, std::uint64_t token);

    // The sound-choice generation: grows with every sound choice; tokens equal to it are current.
    std::uint64_t soundChoice() const { return soundChoiceGeneration.load(); }

    // Ready-made sketches and the randomised sound. The sketches report through the status line only.
    void newDrawing(bool fresh);
    void chooseDrawing(std::size_t n);
    void applyDrawing(const drawings::Generated& generated);
    control::Result randomizeSound(std::uint64_t seed);

    // Whole-state application: a decoded sound (and the other A/B sound) replaces the current one, its
    // parameters, the A/B slots and the history at once. A given trim needs the caller inside the
    // publication's adoption epoch.
    SaveCapture captureForSave() const;
    control::Result applyPrepared(state::Prepared prepared, std::optional<float> masterTrim);
    control::Result applyPreparedPair(state::Prepared current, state::Prepared other, bool bActive,
                                      std::optional<float> masterTrim);
    // Back to the first starting point, with a fresh history; the drawer and the A/B slots stay.
    void resetPatch();

    // A/B slots. `abState`: bit 0 the current sound is B, bit 8 the other slot exists.
    std::uint16_t abState() const;
    control::Result switchAb();
    control::Result copyAb();
    // Region requests: what the current sound's window needs prepared, and its republication with
    // the prepared data (called by the region worker's thread).
    // The requested window from the live parameters, its region snapped to at least two frames of the
    // current source. The caller holds the state lock.
    SampleParameters requestedSampleLocked() const;
    std::optional<RegionRequest> regionRequest() const override;
    bool bypassFlex(const RegionRequest& request) override;
    bool commitRegion(const RegionRequest& request, std::shared_ptr<const PreparedSampleRegion> region,
                      std::shared_ptr<const PreparedFlexBank> flex) override;

    void setLiveRegions(bool on);
    bool liveRegionsOn() const { return liveRegions.load(); }
    // How the processor reads the region readiness for `awaitRegionSettled`; without one it never waits.
    void setRegionReadiness(std::function<RegionReadiness()> readiness);
    // Waits (at most 250 ms) while the region worker is preparing; returns at once with live regions
    // off, on an audio thread and inside the publication's writer section.
    void awaitRegionSettled();

    juce::String status() const;

private:
    struct Control
    {
        std::atomic<float>* raw = nullptr;
        juce::RangedAudioParameter* parameter = nullptr;
    };

    float valueOf(std::size_t number) const;
    SavedSounds::HeldCopy heldCopies() const;
    control::Result applyPreparedWith(state::Prepared prepared, Adoption::Slots slots,
                                      std::optional<float> masterTrim);
    // Code 8 while an A/B switch runs or any writer is inside the publication's epoch.
    bool abBlocked() const;
    // Whether `request` still describes the current sound and its requested window. State lock held.
    bool requestCurrentLocked(const RegionRequest& request) const;
    // Frees retired slots and publishes `next`, making it current when staged. State lock held.
    bool republishLocked(Patch next);
    void setStatus(const juce::String& text);

    juce::AudioProcessorValueTreeState& tree;
    PatchPublication& publication;
    std::function<void()> adoptionHook;
    // Every write of the control state goes through here.
    StampedWrites writes;
    MasterTrimSession session;
    std::array<Control, control::numberCount> controls{};
    mutable std::recursive_mutex operationLock;
    mutable std::mutex stateLock;
    Patch currentPatch;
    ControlHistory history;
    Drawer drawer;
    drawings::Deck deck;
    bool choiceStaged = false;
    std::uint64_t stagedToken = 0;
    int stagedIndex = -1;
    std::atomic<std::uint64_t> soundChoiceGeneration{1};
    SavedSounds savedSounds;
    std::optional<Snapshot> otherSlot;
    bool bActive = false;
    bool abBusy = false; // an A/B switch is being carried out
    std::int32_t savedSoundIndex = -1;
    juce::String statusLine{"Draw a sound. Play your sketch."};
    std::uint64_t statusReports = 0; // grows with every report, so a repeated sentence is news too
    std::atomic<bool> liveRegions{false};
    std::function<RegionReadiness()> regionReadiness;
};
} // namespace pomwick

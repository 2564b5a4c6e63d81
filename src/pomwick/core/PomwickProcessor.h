#pragma once

#include "pomwick/core/BackgroundTables.h"
#include "pomwick/core/ColdControlState.h"
#include "pomwick/core/CueRequests.h"
#include "pomwick/core/FrameWords.h"
#include "pomwick/core/SeedSequence.h"
#include "pomwick/fx/FxEditResult.h"
#include "pomwick/fx/FxRenderContext.h"
#include "pomwick/fx/Instance.h"
#include "pomwick/fx/InstanceLayout.h"
#include "pomwick/fx/MasterTrim.h"
#include "pomwick/fx/NativeEffectsRack.h"
#include "pomwick/library/UserPresets.h"
#include "pomwick/model/BodyPhaseRenderContext.h"
#include "pomwick/model/Controls.h"
#include "pomwick/model/LimiterParameters.h"
#include "pomwick/model/NoteEvent.h"
#include "pomwick/model/NoteRing.h"
#include "pomwick/model/ParamSnapshot.h"
#include "pomwick/model/PatchPublication.h"
#include "pomwick/model/RackParameters.h"
#include "pomwick/model/SampleReadRenderContext.h"
#include "pomwick/model/Timing.h"
#include "pomwick/sources/PreparedSampleReadKernel.h"
#include "pomwick/sources/RegionReadiness.h"
#include "pomwick/sources/SampleRegionFailure.h"
#include "pomwick/sources/Source.h"
#include "pomwick/voice/BasicInstrument.h"
#include "pomwick/voice/CharacterCue.h"
#include "pomwick/voice/CuePlayer.h"
#include "pomwick/voice/PreparedBodyBank.h"
#include "pomwick/voice/PreparedExtendedBodyBank.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace ovk::ui
{
class EditorPreferences;
}

namespace pomwick
{
class FxInstanceEdits;
class LiveRegionWorker;
class SoundImporter;
class StateFiles;
class UserPresetShelf;
} // namespace pomwick

// The instrument's audio processor: it owns every engine member and is the editor's only way into
// the engine. The audio callback takes no lock, allocates nothing and frees nothing.
class PomwickProcessor : public juce::AudioProcessor
{
public:
    using ParamSnapshot = pomwick::ParamSnapshot;
    using EditorFactory = std::function<std::unique_ptr<juce::AudioProcessorEditor>(
        PomwickProcessor&, std::shared_ptr<ovk::ui::EditorPreferences>)>;

    // The block observables that `frame()` copies for the interface: what the instrument publishes
    // at the end of every render call.
    using Frame = pomwick::InstrumentFrame;

    static constexpr const char* stateType = "PomwickTumblet";
    static constexpr int parameterCount = 221;
    // More MIDI events in one block turn all notes off and end the block's event handling.
    static constexpr int maxMidiEventsPerBlock = 1024;

    PomwickProcessor(pomwick::SampleReadRenderContext, pomwick::FxRenderContext);
    PomwickProcessor(pomwick::BodyPhaseRenderContext, pomwick::SampleReadRenderContext);
    ~PomwickProcessor() override;

    // The processor as the application builds it: every sample-read and effect-profile option on,
    // the user preset folder set.
    static std::unique_ptr<PomwickProcessor> createForApplication();
    // The application installs the real editor; without one (tests, tools) `createEditor` gives none.
    static void setEditorFactory(EditorFactory factory);

    static juce::AudioProcessorValueTreeState::ParameterLayout
    layout(std::shared_ptr<std::atomic<const juce::RangedAudioParameter*>> balanceParameter);

    // juce::AudioProcessor
    const juce::String getName() const override { return "Pomwick Tumblet"; }
    void prepareToPlay(double sampleRate, int blockSize) override;
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return "Opening sketch"; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layout) const override;

    // Interface notes and cue requests (message thread).
    void addNote(pomwick::NoteEvent event);
    std::uint32_t objectAction(bool option1, bool option2, bool option3);
    std::uint32_t auditionRegion();
    std::uint32_t drawerAction(bool open);
    std::uint32_t slateAction();

    Frame frame() const;

    // How far the current sound's prepared sample data is; the failure means something only with
    // readiness `failed`.
    struct RegionView
    {
        pomwick::RegionReadiness readiness = pomwick::RegionReadiness::none;
        pomwick::SampleRegionFailure failure = pomwick::SampleRegionFailure::invalidBounds;
    };
    RegionView regionView() const;
    pomwick::RegionReadiness regionReadiness() const { return regionView().readiness; }

    // Publication and the parameter snapshot.
    pomwick::control::Result publish(pomwick::Patch patch, std::uint64_t importToken, bool record);
    void collect();
    void refreshSnapshot();

    // Parameter access and the read model (message thread).
    float parameter(const char* id) const;
    void parameter(const char* id, float value);
    pomwick::Patch patch() const;
    pomwick::control::Observation observation() const;

    // UI edits: every change from the interface is one transaction with a 64-bit id.
    std::uint64_t beginUiEdit();
    bool isUiEditCurrent(std::uint64_t id) const;
    std::optional<std::uint64_t> openUiEdit() const;
    bool previewUiParameter(std::uint64_t id, const char* parameterId, float value);
    bool editUiSketch(std::uint64_t id, pomwick::Sketch sketch);
    void commitUiEdit(std::uint64_t id);
    void cancelUiEdit(std::uint64_t id);
    void edit(pomwick::Sketch sketch);

    // Session edits of the master trim, outside the undo history.
    std::uint64_t beginSessionEdit();
    bool isSessionEditCurrent(std::uint64_t id) const;
    bool previewSessionValue(std::uint64_t id, float value);
    void commitSessionEdit(std::uint64_t id);
    void cancelSessionEdit(std::uint64_t id);

    // Undo history and ready-made sounds.
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    // Loads a numbered position: the built-in starting points first, then the saved sounds.
    pomwick::control::Result loadFactoryPreset(std::size_t position);
    std::vector<pomwick::presets::SoundPreset> soundPresets() const;
    std::int32_t factoryPresetIndex() const;
    std::int32_t browsePresetIndex() const;
    // The current sound alone as saving writes it: never an A/B pair, never the session's trim.
    pomwick::control::Result encodeSound(juce::MemoryBlock& out) const;

    // Effect instances: add, duplicate and remove are each one undoable UI edit; a move is previewed
    // inside a UI edit the caller opened and closes.
    pomwick::fx::FxEditResult editFxInstance(pomwick::fx::InstanceAction action, int selected);
    bool previewFxMove(unsigned long long editId, int moved, int target);

    // The drawer: a choice is staged with a token, then revealed unless a newer sound choice came.
    std::vector<std::string> drawerNames() const;
    std::optional<std::uint64_t> stageRummage();
    std::optional<std::uint64_t> stageDrawerSource(int index);
    bool drawerChoiceCurrent(std::uint64_t token) const;
    void cancelDrawerChoice(std::uint64_t token);
    pomwick::control::Result revealDrawerChoice(std::uint64_t token);

    // Ready-made sketches and randomised sounds (message thread). The sketches report through the
    // status line only.
    std::uint64_t nextRandomSeed();
    void newDrawing(bool fresh);
    void chooseDrawing(std::size_t n);
    pomwick::control::Result randomizeSound(std::uint64_t seed);

    // Imports a WAV or AIFF file as a new drawer sound: decoded on the import pool's one thread, which
    // then commits it (unless a newer sound choice came first) and reports the outcome on the status
    // line. At most one import runs at a time; `onImported`, when set, runs on the pool thread once
    // the file is decoded, before the commit.
    void importFile(juce::File file, std::function<void()> onImported = {});
    bool importing() const;
    // Whole state (message thread): host state and patch files are state blobs; a restore replaces the
    // sound, its parameters, the A/B slots and the history at once, or nothing.
    // Fails (code 6, out holding the current sound alone) when the A/B pair is too large to save.
    pomwick::control::Result encodeState(juce::MemoryBlock& out, bool withSession);
    pomwick::control::Result restoreState(const void* data, std::size_t size, bool fromHost);
    pomwick::control::Result savePatchFile(const juce::File& file);
    pomwick::control::Result loadPatchFile(const juce::File& file);
    void resetPatch();
    // Where a refused host state is kept (a dated patch file), so that saving over it at quit does not
    // lose the user's session; none by default, the application's settings folder in the application.
    void setRefusedStateFolder(const juce::File& folder);
    // The sentence said when the last host state was refused, naming its kept copy; empty after one
    // that was adopted.
    juce::String hostStateRefusal() const;

    // A/B slots: bit 0 the current sound is B, bit 8 the other slot exists. The editor posts its
    // requests to `abRequests()`.
    class AbRequest;
    std::uint16_t abState() const;
    AbRequest& abRequests() { return *abRequest; }
    // What a random-sound request runs; none until the randomiser provides it.
    std::function<pomwick::control::Result(std::uint64_t seed)> randomSoundRequest;

    // User presets.
    void setUserPresetFolder(const juce::File& folder);
    // Scans the folder and merges its presets into the saved sounds.
    void loadUserPresets();
    // The stored name of the saved sound a save under `name` would replace; empty when none.
    juce::String userPresetNamed(const juce::String& name) const;
    // Saves the current sound into the folder's "My sounds"; the result also goes to the status line.
    pomwick::control::Result saveUserPreset(const juce::String& name);

    juce::AudioProcessorValueTreeState& parameters() { return tree; }
    pomwick::ColdControlState& controlState() { return *control; }
    const pomwick::PatchPublication& publication() const { return patchPublication; }
    const ParamSnapshot& currentSnapshot() const { return snapshot; }
    const pomwick::FxRenderContext& renderProfile() const { return profile; }
    // The Wave comparison options fixed at construction, for a preview voice on the message thread.
    const pomwick::BodyPhaseRenderContext& bodyPhase() const { return phaseOptions; }
    bool liveRegionsEnabled() const { return liveRegions; }
    bool hasReadKernel() const { return readKernel != nullptr; }
    const pomwick::NativeEffectsRack& effectsRack() const { return rack; }
    const pomwick::MasterTrim& outputTrim() const { return masterTrim; }
    const pomwick::Instrument& voices() const { return *instrument; }
    // The cue request the next block will take (0 when none): kind in bits 0..2, the options in
    // bits 8..11, the sequence number in bits 32..63.
    std::uint64_t pendingCueRequest() const { return cueRequests.pending(); }

    // Members the editor reads and writes directly; each is written by one side only.
    std::atomic<bool> interfaceSounds{true};
    std::atomic<bool> characterCueRequest{false};
    std::atomic<bool> characterCueVariant{false};
    std::optional<pomwick::presets::UserPresets> userPresets;
    std::atomic<std::uint64_t> stateGeneration{0};
    std::atomic<std::uint64_t> cueState{0};
    std::atomic<std::uint64_t> cueLength{0};
    std::atomic<float> cuePeak{0.0f};
    std::atomic<float> tempo{120.0f};
    std::atomic<bool> tempoFromHost{false};
    std::atomic<float> compressorReduction{0.0f};
    std::atomic<float> limiterReduction{0.0f};

private:
    void copyRawValues(ParamSnapshot& into) const noexcept;
    void takeSnapshotAndAdopt() noexcept;
    void dropCues() noexcept;
    void resetRack() noexcept;
    void renderSpan(juce::AudioBuffer<float>& buffer, int start, int count) noexcept;
    void applyMidiEvent(const juce::MidiMessageMetadata& metadata) noexcept;
    void resolveTiming() noexcept;
    void publishObservables() noexcept;
    void retireSlots() noexcept;
    void requestReset() noexcept;
    static std::vector<pomwick::ColdControlState::DrawerItem> loadDrawer();
    void adoptTables(const pomwick::BackgroundTables::Tables* tables) noexcept;

    // Members in construction order.
    std::shared_ptr<std::atomic<const juce::RangedAudioParameter*>> balanceParameter;
    juce::AudioProcessorValueTreeState tree;
    pomwick::PatchPublication patchPublication;
    pomwick::BodyPhaseRenderContext phaseOptions;
    bool liveRegions = false;
    // The read kernel and the wavetable banks never change once built: every processor shares one
    // of each, built by the first (building a processor stays cheap).
    const pomwick::PreparedSampleReadKernel* readKernel = nullptr;
    std::atomic<bool> resetRequested{false};
    const pomwick::PreparedBodyBank* basicBank = nullptr;
    const pomwick::PreparedExtendedBodyBank* extendedBank = nullptr;
    std::unique_ptr<pomwick::Instrument> instrument;
    pomwick::CharacterCue characterCue{pomwick::CharacterCue::WithoutTables{}}; // tables once prepared
    ParamSnapshot snapshot{};
    pomwick::RackParameters rackParameters{};
    pomwick::LimiterParameters limiterParameters{};
    pomwick::NativeEffectsRack rack;
    pomwick::MasterTrim masterTrim;
    pomwick::FxRenderContext profile{};
    pomwick::scene::CuePlayer cuePlayer;
    pomwick::CueRequests cueRequests;
    pomwick::NoteRing noteRing;
    std::atomic<bool> noteOverflow{false};
    pomwick::FrameWords frameWords;
    std::unique_ptr<pomwick::ColdControlState> control;
    std::unique_ptr<pomwick::LiveRegionWorker> regionWorker;
    std::unique_ptr<pomwick::SoundImporter> importer;
    std::unique_ptr<pomwick::StateFiles> stateFiles;
    std::unique_ptr<pomwick::FxInstanceEdits> fxEdits;
    std::unique_ptr<pomwick::UserPresetShelf> presetShelf;
    std::unique_ptr<AbRequest> abRequest;
    ParamSnapshot::RawValues rawParameters{};
    pomwick::SeedSequence seeds;
    double hostTempo = 0.0;
    double currentRate = 48000.0;

    // Per-block state of the audio callback.
    pomwick::Controls blockControls{};
    pomwick::Timing blockTiming{};
    float blockCompressorMax = 0.0f;
    float blockLimiterMax = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PomwickProcessor)
};

/*
 * Joins the host, the editor and the sound engine. Calls from the interface and the host are
 * mostly passed on to the control state and its helpers, while processBlock() takes a parameter
 * snapshot, adopts the newest patch, feeds notes and MIDI to the instrument and renders the block
 * in spans. The two sides meet in atomics, the note ring, the cue requests and the patch
 * publication, whose epoch groups several writes into one change. The constructor starts the table
 * build, prepareToPlay() waits for it, and the helpers refer to the control state and must be gone
 * before it.
 */
#include "pomwick/core/PomwickProcessor.h"

#include "ovk/rt/AudioThreadScope.h"
#include "ovk/ui/Locations.h"
#include "ovk/ui/preferences/EditorPreferences.h"
#include "pomwick/core/AbRequest.h"
#include "pomwick/core/BackgroundTables.h"
#include "pomwick/core/FxInstanceEdits.h"
#include "pomwick/core/HostTiming.h"
#include "pomwick/core/ParameterLayout.h"
#include "pomwick/core/SoundImporter.h"
#include "pomwick/core/StateFiles.h"
#include "pomwick/core/UserPresetShelf.h"
#include "pomwick/model/MidiMapping.h"
#include "pomwick/model/ParameterTables.h"
#include "pomwick/model/SafetyStage.h"
#include "pomwick/model/TypedControls.h"
#include "pomwick/sources/BundledSounds.h"
#include "pomwick/sources/LiveRegionWorker.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <sched.h>
#include <stdexcept>

namespace
{
using pomwick::NoteEvent;

// A function-local static exists from its first use, so a factory can be set during static
// initialisation in any order. It is shared by the whole process and stays empty until
// setEditorFactory() is called.
PomwickProcessor::EditorFactory& editorFactory()
{
    static PomwickProcessor::EditorFactory factory;
    return factory;
}

// One read-only table for the whole process, built by the first processor that asks for it.
template<typename Table>
const Table& shared()
{
    // C++ initialises such a static once even when two threads arrive together, so processors
    // built at the same time share one table.
    static const Table table;
    return table;
}

NoteEvent allNotesOff()
{
    return NoteEvent{NoteEvent::allNotesOff, 48, 0, 1.0f, pomwick::NoteOrigin::midi};
}

// Guards the division by the sample rate in renderSpan(); zero, negative and non-finite rates are
// refused.
bool rateIsUsable(double rate)
{
    return std::isfinite(rate) && rate >= 8000.0 && rate <= 384000.0;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Construction and lifecycle

PomwickProcessor::PomwickProcessor(pomwick::SampleReadRenderContext sampleRead, pomwick::FxRenderContext fx)
    : PomwickProcessor(pomwick::BodyPhaseRenderContext{0.0, 0.0, false}, sampleRead)
{
    // The delegated constructor has already finished here. FxInstanceEdits keeps a reference to
    // profile rather than a copy, so it sees this later value.
    profile = fx;
}

// The pointer holder must exist before the tree, since the layout's balance text function takes a
// share of it. It is null while the layout is built and is filled in the body.
PomwickProcessor::PomwickProcessor(pomwick::BodyPhaseRenderContext phase,
                                   pomwick::SampleReadRenderContext sampleRead)
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      balanceParameter(std::make_shared<std::atomic<const juce::RangedAudioParameter*>>(nullptr)),
      tree(*this, nullptr, stateType, layout(balanceParameter))
{
    // The finite test comes first, so NaN is refused as well. These checks run before the table
    // build is started, so a throw leaves no build behind.
    const auto amountOk = [](double v, double upper) { return std::isfinite(v) && v >= 0.0 && v <= upper; };
    if (!amountOk(phase.phaseComparison, 1.0 / 3.0))
        throw std::invalid_argument(
            "Phase comparison amount must be finite and between 0 and 1/3; use 0 for neutral.");
    if (!amountOk(phase.edgeComparison, 1.0))
        throw std::invalid_argument(
            "Edge comparison amount must be finite and between 0 and 1; use 0 for neutral.");
    phaseOptions = phase;
    // Live regions need the sinc kernel: asking for them without it leaves them off.
    liveRegions = sampleRead.sincKernel && sampleRead.liveRegions;

    if (sampleRead.sincKernel)
        readKernel = &shared<pomwick::PreparedSampleReadKernel>();
    resetRequested.store(false);

    // The banks, the calls and the cue sounds are built on their own thread while the rest is;
    // preparing waits for them.
    pomwick::BackgroundTables::start();
    instrument = std::make_unique<pomwick::Instrument>();

    rackParameters = pomwick::initialRackParameters();
    limiterParameters = pomwick::initialLimiterParameters();

    ovk::rt::ensureOverridesLinked();

    balanceParameter->exchange(tree.getParameter("balance"));
    // The raw pointers are stored as control rows, then sound rows, then the master trim.
    // Snapshots are copied from this array by position, so the order has to stay in step with the
    // snapshot's.
    std::size_t next = 0;
    for (const auto& row : pomwick::control::parameters)
        rawParameters[next++] = tree.getRawParameterValue(row.id);
    for (const auto& row : pomwick::sound::parameters)
        rawParameters[next++] = tree.getRawParameterValue(row.id);
    rawParameters[next++] = tree.getRawParameterValue(pomwick::session::parameters[0].id);
    // Checked in debug builds only; a row added to a table without enlarging the array shows up
    // here.
    jassert(next == rawParameters.size());

    refreshSnapshot();

    auto drawer = loadDrawer();

    // Created before the helpers below, which are all handed a reference to it or to an object
    // that uses it. The callback merely raises the reset flag, and the audio thread does the work.
    control = std::make_unique<pomwick::ColdControlState>(
        tree, patchPublication, [this] { requestReset(); }, std::move(drawer));
    if (liveRegions)
        control->setLiveRegions(true);

    regionWorker = std::make_unique<pomwick::LiveRegionWorker>(*control, std::size_t{67108864});
    importer = std::make_unique<pomwick::SoundImporter>(*control);
    stateFiles = std::make_unique<pomwick::StateFiles>(*control, patchPublication, profile, stateGeneration);
    fxEdits = std::make_unique<pomwick::FxInstanceEdits>(*control, patchPublication, profile);
    presetShelf = std::make_unique<pomwick::UserPresetShelf>(userPresets, *control, *stateFiles);
    abRequest = std::make_unique<AbRequest>(*this);
    randomSoundRequest = [this](std::uint64_t seed) { return randomizeSound(seed); };
    // Whoever asks is waiting for the worker (a save, a load, a restore): it need not wait for its next look.
    control->setRegionReadiness(
        [this]
        {
            regionWorker->nudge();
            return regionReadiness();
        });
}

// Stores addresses into the tables instead of copying them, so it costs little on the audio
// thread. Null leaves the present banks in place.
void PomwickProcessor::adoptTables(const pomwick::BackgroundTables::Tables* tables) noexcept
{
    if (tables == nullptr)
        return;
    basicBank = &tables->basic;
    extendedBank = &tables->extended;
    characterCue.useTables(tables->calls);
}

// Numbers the sounds 0, 1, 2 and so on in list order, so each item's drawer index equals its
// position in the drawer. The source is moved out of the temporary list.
std::vector<pomwick::ColdControlState::DrawerItem> PomwickProcessor::loadDrawer()
{
    std::vector<pomwick::ColdControlState::DrawerItem> items;
    int k = 0;
    for (auto& sound : pomwick::drawerSounds())
        items.push_back({std::move(sound.source), sound.rootNote, k++, false});
    return items;
}

PomwickProcessor::~PomwickProcessor()
{
    // The table build uses the process's shared sound cache and JUCE: it must be over before the
    // process can end, which may follow at once.
    pomwick::BackgroundTables::await();
    // The request object was given this processor, so it goes first, while the members it can call
    // are still there.
    abRequest.reset();
    // Both background threads stop before the control state they work on goes away.
    regionWorker.reset();
    importer.reset();
}

// Compares the work the control state wants with what the worker last reported. With nothing
// wanted the view is ready; if the worker's status is for other work, the wanted region still
// counts as preparing.
PomwickProcessor::RegionView PomwickProcessor::regionView() const
{
    using pomwick::RegionReadiness;
    if (regionWorker == nullptr)
        return {};
    // The default view is returned when regions play no part: live regions are off, the sampleFlex
    // parameter is below one half and the patch holds no flex bank.
    if (!liveRegions && control->parameter(pomwick::sound::row(pomwick::sound::Id::sampleFlex).id) < 0.5f &&
        control->patch().flexBank == nullptr)
        return {};
    const auto request = control->regionRequest();
    if (!request)
        return {RegionReadiness::ready};
    const auto status = regionWorker->status();
    // A failure text is passed on even when the status belongs to different work, but the
    // readiness is not.
    if (!status.request || !status.request->sameWork(*request))
        return {RegionReadiness::preparing, status.failure};
    // The worker is done, but while a request exists the sound does not hold the result yet.
    const auto readiness =
        status.readiness == RegionReadiness::ready ? RegionReadiness::preparing : status.readiness;
    return {readiness, status.failure};
}

std::unique_ptr<PomwickProcessor> PomwickProcessor::createForApplication()
{
    // A processor made directly through a constructor has neither of the folders set below; this
    // function adds them for the application.
    auto processor = std::make_unique<PomwickProcessor>(
        pomwick::SampleReadRenderContext{true, true},
        pomwick::FxRenderContext{pomwick::SaturationQuality::chosen, true, true});
    processor->setRefusedStateFolder(ovk::ui::Locations::applicationSupportFolder());
    // The folder is listed when an editor opens or a preset is asked for, not for every start.
    processor->setUserPresetFolder(ovk::ui::Locations::userLibraryFolder().getChildFile(
        "OvelkinStudios/OvkPomwickTumblet/Presets/User"));
    return processor;
}

void PomwickProcessor::setEditorFactory(EditorFactory factory)
{
    editorFactory() = std::move(factory);
}

juce::AudioProcessorValueTreeState::ParameterLayout
PomwickProcessor::layout(std::shared_ptr<std::atomic<const juce::RangedAudioParameter*>> balance)
{
    return pomwick::makeParameterLayout(std::move(balance));
}

// Blocks until the background tables are built and the pending region has settled, so the first
// block has both. The rest sets up each stage for the new rate, then empties the request queues
// and hands the adopted patch to the instrument again.
void PomwickProcessor::prepareToPlay(double sampleRate, int)
{
    const auto* tables = pomwick::BackgroundTables::await();
    adoptTables(tables);
    if (control != nullptr)
        control->awaitRegionSettled();

    currentRate = sampleRate;
    instrument->prepare(sampleRate);
    // The cue needs a positive finite rate and falls back to 48000, while the instrument and the
    // rack are given the host's value as it is.
    characterCue.prepare(std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 48000.0);

    rack.prepare(sampleRate, profile);

    rackParameters = pomwick::initialRackParameters();
    limiterParameters = pomwick::initialLimiterParameters();
    refreshSnapshot();

    // The gain starts from the snapshot just refreshed, so the trim need not glide from some other
    // value at the start. -6 dB gives 10^(-0.3), about 0.501.
    masterTrim.prepare(sampleRate, std::pow(10.0f, snapshot.masterTrim / 20.0f));

    // Asked after the rack is prepared, because the profile given there can affect its latency.
    setLatencySamples(rack.latencySamples());

    // Entries stay null when there are no tables, so the cue player is prepared without those
    // sounds.
    std::array<const pomwick::Source*, 6> cues{};
    if (tables != nullptr)
        for (std::size_t i = 0; i < cues.size(); ++i)
            cues[i] = tables->cues[i].get();
    cuePlayer.prepare(sampleRate, cues);

    // Requests made while no device ran are dropped, and so are interface notes queued meanwhile,
    // so that they do not burst out on the first block.
    cueRequests.drop();
    characterCueRequest.exchange(false);
    noteRing.discard();
    noteOverflow.exchange(false);

    if (const auto* adopted = patchPublication.adoptedPatch())
        instrument->setPatch(adopted);
}

// An active delay can ring for very long, so it reports ten minutes. The second delay counts only
// if it is both present and switched on; the first needs just its switch.
double PomwickProcessor::getTailLengthSeconds() const
{
    const auto on = [this](pomwick::sound::Id id)
    { return control->parameter(pomwick::sound::parameters[static_cast<std::size_t>(id)].id) > 0.5f; };
    using pomwick::sound::Id;
    if (on(Id::fxDelayOn) || (on(Id::fxDelay2Present) && on(Id::fxDelay2On)))
        return 600.0;
    return 12.0;
}

void PomwickProcessor::reset()
{
    requestReset();
}

// Does not touch the sound itself: the next processBlock() sees the flag and silences the notes,
// cues and rack on its own thread. Cues requested before this call are discarded, later ones are
// kept.
void PomwickProcessor::requestReset() noexcept
{
    cueRequests.drop();
    resetRequested.exchange(true);
}

juce::AudioProcessorEditor* PomwickProcessor::createEditor()
{
    // Loading here lets an editor open with the preset list current. It happens even if no factory
    // is set, in which case the host gets no editor.
    loadUserPresets();
    auto preferences = std::make_shared<ovk::ui::EditorPreferences>("Pomwick Tumblet");
    if (!editorFactory())
        return nullptr;
    // JUCE takes ownership of the raw pointer returned here, hence the release.
    return editorFactory()(*this, std::move(preferences)).release();
}

bool PomwickProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet().size() == 0 &&
           layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void PomwickProcessor::setUserPresetFolder(const juce::File& folder)
{
    userPresets.emplace(folder);
}

void PomwickProcessor::loadUserPresets()
{
    presetShelf->load();
}

juce::String PomwickProcessor::userPresetNamed(const juce::String& name) const
{
    return presetShelf->existingName(name);
}

pomwick::control::Result PomwickProcessor::encodeSound(juce::MemoryBlock& out) const
{
    return stateFiles->encodeSound(out);
}

pomwick::control::Result PomwickProcessor::saveUserPreset(const juce::String& name)
{
    return presetShelf->save(name);
}

// ------------------------------------------------------------------------------------------------
// State

void PomwickProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    encodeState(destination, true);
}

void PomwickProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // A negative size becomes 0; cast directly to an unsigned type, -1 would turn into an enormous
    // length.
    stateFiles->restoreFromHost(data, static_cast<std::size_t>(std::max(sizeInBytes, 0)));
}

pomwick::control::Result PomwickProcessor::encodeState(juce::MemoryBlock& out, bool withSession)
{
    return stateFiles->encode(out, withSession);
}

pomwick::control::Result PomwickProcessor::restoreState(const void* data, std::size_t size, bool fromHost)
{
    return stateFiles->restore(data, size, fromHost);
}

pomwick::control::Result PomwickProcessor::savePatchFile(const juce::File& file)
{
    return stateFiles->savePatchFile(file);
}

pomwick::control::Result PomwickProcessor::loadPatchFile(const juce::File& file)
{
    return stateFiles->loadPatchFile(file);
}

void PomwickProcessor::setRefusedStateFolder(const juce::File& folder)
{
    stateFiles->setRefusedStateFolder(folder);
}

juce::String PomwickProcessor::hostStateRefusal() const
{
    return stateFiles->hostStateRefusal();
}

// The change is made inside an epoch section, and the wait for the region comes after that section
// has closed. While a section is open, refreshSnapshot() on another thread finds a writer and
// keeps retrying, so waiting inside it would hold others up.
void PomwickProcessor::resetPatch()
{
    {
        pomwick::AdoptionEpoch::Section section(patchPublication.epoch);
        control->resetPatch();
    }
    ++stateGeneration;
    control->awaitRegionSettled();
}

std::uint16_t PomwickProcessor::abState() const
{
    // The mask keeps bits 0 and 8 and clears whatever else the control state reports.
    return static_cast<std::uint16_t>(control->abState() & 0x101);
}

// ------------------------------------------------------------------------------------------------
// Imports

void PomwickProcessor::importFile(juce::File file, std::function<void()> onImported)
{
    importer->importFile(std::move(file), std::move(onImported));
}

bool PomwickProcessor::importing() const
{
    return importer->busy();
}

// ------------------------------------------------------------------------------------------------
// Publication and the parameter snapshot

pomwick::control::Result PomwickProcessor::publish(pomwick::Patch patch, std::uint64_t importToken,
                                                   bool record)
{
    return control->publish(std::move(patch), importToken, record);
}

void PomwickProcessor::collect()
{
    control->collect();
}

// ------------------------------------------------------------------------------------------------
// Parameter access, UI edits, session edits and undo (message thread)

float PomwickProcessor::parameter(const char* id) const
{
    return control->parameter(id);
}

void PomwickProcessor::parameter(const char* id, float value)
{
    control->parameter(id, value);
}

pomwick::Patch PomwickProcessor::patch() const
{
    return control->patch();
}

pomwick::control::Observation PomwickProcessor::observation() const
{
    return control->observe();
}

std::uint64_t PomwickProcessor::beginUiEdit()
{
    return control->beginUiEdit();
}

bool PomwickProcessor::isUiEditCurrent(std::uint64_t id) const
{
    return control->isUiEditCurrent(id);
}

std::optional<std::uint64_t> PomwickProcessor::openUiEdit() const
{
    return control->openUiEdit();
}

bool PomwickProcessor::previewUiParameter(std::uint64_t id, const char* parameterId, float value)
{
    return control->previewUiParameter(id, parameterId, value);
}

bool PomwickProcessor::editUiSketch(std::uint64_t id, pomwick::Sketch sketch)
{
    return control->editUiSketch(id, std::move(sketch));
}

void PomwickProcessor::commitUiEdit(std::uint64_t id)
{
    control->commitUiEdit(id);
}

void PomwickProcessor::cancelUiEdit(std::uint64_t id)
{
    // The restored values reach the audio thread as one change.
    pomwick::AdoptionEpoch::Section section(patchPublication.epoch);
    control->cancelUiEdit(id);
}

void PomwickProcessor::edit(pomwick::Sketch sketch)
{
    control->edit(std::move(sketch));
}

std::uint64_t PomwickProcessor::beginSessionEdit()
{
    return control->beginSessionEdit();
}

bool PomwickProcessor::isSessionEditCurrent(std::uint64_t id) const
{
    return control->isSessionEditCurrent(id);
}

bool PomwickProcessor::previewSessionValue(std::uint64_t id, float value)
{
    return control->previewSessionValue(id, value);
}

void PomwickProcessor::commitSessionEdit(std::uint64_t id)
{
    control->commitSessionEdit(id);
}

void PomwickProcessor::cancelSessionEdit(std::uint64_t id)
{
    control->cancelSessionEdit(id);
}

bool PomwickProcessor::canUndo() const
{
    return control->canUndo();
}

bool PomwickProcessor::canRedo() const
{
    return control->canRedo();
}

void PomwickProcessor::undo()
{
    {
        // The inner block ends the section before the wait, as in resetPatch(). Unlike a reset, an
        // undo or redo does not raise stateGeneration.
        pomwick::AdoptionEpoch::Section section(patchPublication.epoch);
        control->undo();
    }
    control->awaitRegionSettled();
}

void PomwickProcessor::redo()
{
    {
        pomwick::AdoptionEpoch::Section section(patchPublication.epoch);
        control->redo();
    }
    control->awaitRegionSettled();
}

pomwick::control::Result PomwickProcessor::loadFactoryPreset(std::size_t position)
{
    // A listed preset's file is read and decoded before the adoption begins.
    if (auto read = control->readSavedSound(position); !read.succeeded())
        return read;
    pomwick::control::Result result;
    {
        pomwick::AdoptionEpoch::Section section(patchPublication.epoch);
        result = control->loadFactoryPreset(position);
    }
    // A failed load neither counts as a new state nor waits for a region.
    if (result.succeeded())
    {
        ++stateGeneration;
        control->awaitRegionSettled();
    }
    return result;
}

std::vector<pomwick::presets::SoundPreset> PomwickProcessor::soundPresets() const
{
    return control->soundPresets();
}

std::int32_t PomwickProcessor::factoryPresetIndex() const
{
    return control->factoryPresetIndex();
}

std::int32_t PomwickProcessor::browsePresetIndex() const
{
    return control->browsePresetIndex();
}

std::uint64_t PomwickProcessor::nextRandomSeed()
{
    return seeds.next();
}

void PomwickProcessor::newDrawing(bool fresh)
{
    control->newDrawing(fresh);
}

void PomwickProcessor::chooseDrawing(std::size_t n)
{
    control->chooseDrawing(n);
}

pomwick::control::Result PomwickProcessor::randomizeSound(std::uint64_t seed)
{
    // An import in progress would replace the sound on its own, so the request is turned down
    // before any change is made.
    if (importer->busy())
        return {pomwick::control::Result::superseded, "A sound is opening. Try again when it finishes.", 0};
    pomwick::control::Result result;
    {
        pomwick::AdoptionEpoch::Section section(patchPublication.epoch);
        result = control->randomizeSound(seed);
    }
    if (result.succeeded())
    {
        ++stateGeneration;
        control->awaitRegionSettled();
    }
    return result;
}

// ------------------------------------------------------------------------------------------------
// Effect instances

pomwick::fx::FxEditResult PomwickProcessor::editFxInstance(pomwick::fx::InstanceAction action, int selected)
{
    return fxEdits->edit(action, selected);
}

bool PomwickProcessor::previewFxMove(unsigned long long editId, int moved, int target)
{
    return fxEdits->previewMove(editId, moved, target);
}

// ------------------------------------------------------------------------------------------------
// The drawer

std::vector<std::string> PomwickProcessor::drawerNames() const
{
    return control->drawerNames();
}

std::optional<std::uint64_t> PomwickProcessor::stageRummage()
{
    return control->stageRummage();
}

std::optional<std::uint64_t> PomwickProcessor::stageDrawerSource(int index)
{
    return control->stageDrawerSource(index);
}

bool PomwickProcessor::drawerChoiceCurrent(std::uint64_t token) const
{
    return control->drawerChoiceCurrent(token);
}

void PomwickProcessor::cancelDrawerChoice(std::uint64_t token)
{
    control->cancelDrawerChoice(token);
}

pomwick::control::Result PomwickProcessor::revealDrawerChoice(std::uint64_t token)
{
    return control->revealDrawerChoice(token);
}

void PomwickProcessor::copyRawValues(ParamSnapshot& into) const noexcept
{
    into.copyFrom(rawParameters);
}

// Copies the parameters without mixing two states, in the manner of a sequence lock: the epoch is
// read, the values are copied, and the copy stands only if no writer was active and the epoch is
// unchanged afterwards.
void PomwickProcessor::refreshSnapshot()
{
    auto& epoch = patchPublication.epoch;
    // A thread that is itself inside a section would wait for its own writer to leave, so it
    // copies at once.
    if (epoch.heldByCurrentThread())
    {
        copyRawValues(snapshot);
        return;
    }
    // The number of attempts is limited so that constant writers cannot block the caller for ever.
    // If each attempt fails, the last copy below is taken unchecked and may mix old and new
    // values.
    for (int attempt = 0; attempt < 10000; ++attempt)
    {
        const auto a = epoch.load();
        if (pomwick::AdoptionEpoch::writers(a) != 0)
        {
            sched_yield();
            continue;
        }
        copyRawValues(snapshot);
        if (epoch.load() == a)
            return;
    }
    copyRawValues(snapshot);
}

// Runs at the start of each block on the audio thread. A negative slot means that there is nothing
// to adopt, and the instrument keeps the patch it has.
void PomwickProcessor::takeSnapshotAndAdopt() noexcept
{
    const int slot = patchPublication.acquire(snapshot, rawParameters);
    if (slot < 0)
        return;
    // The instrument is given the address of the slot, not a copy, so the slot must stay untouched
    // until retireSlots() finds it no longer referenced.
    instrument->setPatch(&patchPublication.slots[static_cast<std::size_t>(slot)].patch);
    // The drawer's own sound survives the sound change it announces.
    if (!cuePlayer.servesDrawerCue())
        dropCues();
}

// ------------------------------------------------------------------------------------------------
// Interface notes and cue requests

void PomwickProcessor::addNote(NoteEvent event)
{
    // The origin is overwritten, so whatever the caller put there does not count. If the ring is
    // full the note is lost; the flag makes the next block end all notes, in case the lost one was
    // a note off.
    event.origin = pomwick::NoteOrigin::interface;
    if (!noteRing.push(event))
        noteOverflow.exchange(true);
}

std::uint32_t PomwickProcessor::objectAction(bool option1, bool option2, bool option3)
{
    const auto current = control->patch();
    // The patch's drawer index decides, and a negative one falls back to the object index of its
    // source. processBlock() finds the cue's object by the same rule, so the two must be changed
    // together.
    int object = current.drawerIndex;
    if (object < 0 && current.source != nullptr)
        object = current.source->objectIndex;
    using pomwick::scene::CueKind;
    return cueRequests.post(object == 8 ? CueKind::tape : CueKind::object, option1, option2, option3);
}

std::uint32_t PomwickProcessor::auditionRegion()
{
    return cueRequests.post(pomwick::scene::CueKind::regionAudition, false, false, false, true);
}

std::uint32_t PomwickProcessor::drawerAction(bool open)
{
    return cueRequests.post(pomwick::scene::CueKind::drawer, false, open);
}

std::uint32_t PomwickProcessor::slateAction()
{
    return cueRequests.post(pomwick::scene::CueKind::slate);
}

// ------------------------------------------------------------------------------------------------
// The audio callback

void PomwickProcessor::dropCues() noexcept
{
    cuePlayer.dropWithFade();
}

void PomwickProcessor::resetRack() noexcept
{
    rack.reset();
}

// The order within a block matters: adopt the patch, derive the controls from it, carry out
// resets, start cues, play queued interface notes, then walk the MIDI while rendering. Events
// handled before the walk take effect at the block's first sample.
void PomwickProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    ovk::rt::AudioThreadScope audioThread;
    juce::ScopedNoDenormals noDenormals;

    // Rendering starts from silence, and a buffer with fewer than two channels is returned silent.
    // Queued notes, cues and reset requests then wait for a later block.
    buffer.clear();
    if (buffer.getNumChannels() < 2)
        return;

    takeSnapshotAndAdopt();
    // Played without being prepared first: the tables are used once they are built, never waited for.
    if (extendedBank == nullptr)
        adoptTables(pomwick::BackgroundTables::ready());
    // Must follow the adoption above, so that the snapshot and the patch it is combined with
    // belong to the same block.
    blockControls = pomwick::controlsFrom(snapshot, patchPublication.adoptedPatch(),
                                          {phaseOptions, liveRegions, readKernel, basicBank, extendedBank});
    masterTrim.setTargetGain(std::pow(10.0f, snapshot.masterTrim / 20.0f));

    // Resets: the host's, and the one a full note ring asks for. Notes that were queued behind a
    // full ring are dropped with it, so a note whose note off was lost cannot hang; the controller
    // events queued with them still apply, so the wheels and the pedal end where they were left.
    const bool resetAsked = resetRequested.exchange(false);
    const bool overflowed = noteOverflow.exchange(false);
    // Both flags were read and cleared beforehand. With the exchanges written inside this
    // condition, a host reset would skip the second one and leave the overflow set for the next
    // block.
    if (resetAsked || overflowed)
    {
        instrument->event(allNotesOff(), blockControls);
        dropCues();
        resetRack();
    }
    if (overflowed)
        noteRing.drain(
            [this](const NoteEvent& e)
            {
                if (!e.concernsANote())
                    instrument->event(e, blockControls);
            });

    // At most one request is taken per block. It is used up even when no patch has been adopted
    // yet, and then nothing is played.
    if (const auto cue = cueRequests.take())
    {
        if (const auto* adopted = patchPublication.adoptedPatch())
        {
            int object = adopted->drawerIndex;
            if (object < 0 && adopted->source != nullptr)
                object = adopted->source->objectIndex;
            // The live sample parameters are passed only for requests that ask for them; the
            // others get null.
            cuePlayer.request(cue->kind, adopted, object, cue->sequence, cue->option1, cue->option2,
                              cue->option3, cue->withSampleParameters ? &blockControls.sample : nullptr,
                              blockControls.kernel);
        }
    }

    const bool sounds = interfaceSounds.load(std::memory_order_relaxed);
    cuePlayer.setGainTarget(sounds ? 1.0f : 0.0f);

    // The exchange stands first so that a request made while interface sounds are off is used up.
    // In the other order it would wait and play once they are switched on.
    if (characterCueRequest.exchange(false) && sounds)
        characterCue.trigger(characterCueVariant.load(std::memory_order_relaxed));

    // After an overflow the ring has just been emptied above, so this pass normally finds only
    // notes pushed since then. A note on fades out running cues before it reaches the instrument.
    noteRing.drain(
        [this](const NoteEvent& e)
        {
            if (e.kind == NoteEvent::noteOn)
                dropCues();
            instrument->event(e, blockControls);
        });

    resolveTiming();

    // Computed once and shared by all spans, so MIDI events inside the block do not change the
    // rack's or the limiter's parameters until the next one.
    rackParameters = pomwick::rackParametersFrom(snapshot, blockControls, isNonRealtime());
    limiterParameters = pomwick::limiterParametersFrom(snapshot);

    // The MIDI walk: the block is split at every event.
    blockCompressorMax = 0.0f;
    blockLimiterMax = 0.0f;
    const int total = buffer.getNumSamples();
    int position = 0;
    int taken = 0;
    for (const auto metadata : midi)
    {
        // At the limit the remaining events are ignored. Some may be note offs, so all notes are
        // ended to keep any from hanging; the rest of the block is still rendered.
        if (taken == PomwickProcessor::maxMidiEventsPerBlock)
        {
            instrument->event(allNotesOff(), blockControls);
            break;
        }
        ++taken;
        // The position is kept between what is already rendered and the block's end, so a span can
        // never be negative or too long. For 512 samples with events at 100, 100 and 600, the
        // spans are 0 to 100 and 100 to 512; the second event adds no span and the third applies
        // at the end.
        const int at = std::clamp(metadata.samplePosition, position, total);
        if (at > position)
        {
            renderSpan(buffer, position, at - position);
            position = at;
        }
        applyMidiEvent(metadata);
    }
    if (position < total)
        renderSpan(buffer, position, total - position);

    // Published once after the last span, so the observables describe the finished block.
    publishObservables();

    if (!sounds)
        characterCue.silence();
    // Mixed in over the whole block after the spans, so this cue passes through neither the rack,
    // the master trim, the limiter nor the safety stage.
    characterCue.render(buffer.getWritePointer(0), buffer.getWritePointer(1), total, blockControls.output);

    // Comes after all rendering, when the instrument and the cue player may have let go of an
    // older patch.
    retireSlots();
    // The events have been consumed; clearing them keeps the host from passing them on as MIDI
    // output.
    midi.clear();
}

void PomwickProcessor::applyMidiEvent(const juce::MidiMessageMetadata& metadata) noexcept
{
    // Long messages such as system exclusive are skipped before getMessage(), which may allocate
    // memory for them.
    if (metadata.numBytes > 3)
        return;
    const auto mapped = pomwick::mapMidi(metadata.getMessage());
    // Cues and rack are dealt with before the event, so a note started by the same message is not
    // affected by the clean-up.
    if (mapped.dropCues)
        dropCues();
    if (mapped.resetRack)
        resetRack();
    if (mapped.event)
        instrument->event(*mapped.event, blockControls);
}

void PomwickProcessor::resolveTiming() noexcept
{
    // Controls 4 and 5 are the tempo and the sync switch. hostTempo is a member, so a tempo the
    // host gave in an earlier block carries over.
    const auto timing = pomwick::HostTiming::resolve(snapshot.controls[4], snapshot.controls[5], getPlayHead(),
                                                     hostTempo);
    blockTiming = timing;
    tempo.store(static_cast<float>(timing.bpm), std::memory_order_relaxed);
    tempoFromHost.store(timing.bpmFromHost, std::memory_order_relaxed);
}

// Renders one stretch between MIDI events and runs it through the whole chain: instrument, cues,
// rack modules, master trim, limiter if enabled, safety stage. It may be called several times per
// block, so meter values are gathered as a running maximum.
void PomwickProcessor::renderSpan(juce::AudioBuffer<float>& buffer, int start, int count) noexcept
{
    float* left = buffer.getWritePointer(0, start);
    float* right = buffer.getWritePointer(1, start);

    // Works on a copy, because start counts from the beginning of the block and must not add up
    // from one span to the next.
    auto timing = blockTiming;
    if (timing.playing)
    {
        if (timing.hasSamples)
            timing.samples += start;
        if (timing.hasPpq)
        {
            // Converts samples to quarter notes: at 48000 Hz and 120 bpm, a start of 256 adds 256
            // * 120 / 2880000, about 0.0107. Without a usable rate the position is withdrawn, as
            // it would be wrong for a later span.
            if (rateIsUsable(currentRate))
                timing.ppq += start * timing.bpm / (currentRate * 60.0);
            else
                timing.hasPpq = false;
        }
    }

    instrument->render(left, right, count, blockControls, timing);
    // The slate cue is mixed in after the rack modules and so stays free of the effects; other
    // cues go through them. The answer is kept in a variable because rendering may change it, and
    // the player must run exactly once per span.
    const bool slateCue = cuePlayer.servesSlateCue();
    if (!slateCue)
        cuePlayer.render(left, right, count, blockControls.output, blockControls, timing);
    rack.renderModules(left, right, count, rackParameters, instrument->modWheel(0));
    if (slateCue)
        cuePlayer.render(left, right, count, blockControls.output, blockControls, timing);
    masterTrim.apply(left, right, count);

    float limiterReductionSpan = 0.0f;
    // Without dynamics the limiter is not run and its reduction for the span counts as 0.
    if (rack.dynamicsEnabled())
        limiterReductionSpan = rack.limit(left, right, count, rackParameters, limiterParameters);

    // The safety stage leaves finite samples within its knee as they are: when every sample is (as
    // in silence and most music) one vectorised pass over the bits stands for it.
    std::uint32_t largest = 0;
    // With the sign bit cleared, float bit patterns sort as integers in order of magnitude: 0.5 is
    // 0x3f000000 and 1.0 is 0x3f800000. Infinity and NaN lie above every finite value, so they
    // also lead to the safety stage.
    for (int i = 0; i < count; ++i)
        largest = std::max({largest, std::bit_cast<std::uint32_t>(left[i]) & 0x7fffffffu,
                            std::bit_cast<std::uint32_t>(right[i]) & 0x7fffffffu});
    if (largest > std::bit_cast<std::uint32_t>(pomwick::safetyKnee))
        for (int i = 0; i < count; ++i)
        {
            left[i] = pomwick::safetyStage(left[i]);
            right[i] = pomwick::safetyStage(right[i]);
        }

    // A NaN maximum is replaced by the next value, while a NaN value never replaces a number,
    // because the comparison is false.
    const auto keepMax = [](float& maximum, float value)
    {
        if (std::isnan(maximum) || value > maximum)
            maximum = value;
    };
    keepMax(blockCompressorMax, rack.compressorReduction());
    keepMax(blockLimiterMax, limiterReductionSpan);
    // Stored after every span, so the meters may show a partial maximum during a block and the
    // full one after its last span.
    compressorReduction.store(blockCompressorMax, std::memory_order_relaxed);
    limiterReduction.store(blockLimiterMax, std::memory_order_relaxed);
}

// The values are independent words, so the interface can catch a new cue state together with the
// previous length.
void PomwickProcessor::publishObservables() noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    cuePeak.store(cuePlayer.peak(), relaxed);
    const auto cue = cuePlayer.stateWords();
    cueState.store(cue.state, relaxed);
    cueLength.store(cue.length, relaxed);

    frameWords.store(instrument->published());
}

PomwickProcessor::Frame PomwickProcessor::frame() const
{
    // Can be called while the audio thread is writing; fields from two neighbouring blocks may
    // then appear together.
    return frameWords.load();
}

void PomwickProcessor::retireSlots() noexcept
{
    // A slot counts as in use while either the instrument or the cue player refers to its patch,
    // since a cue can go on sounding with a patch that the instrument has already left.
    patchPublication.retireUnused([this](const pomwick::Patch* p)
                                  { return instrument->references(p) || cuePlayer.references(p); });
}

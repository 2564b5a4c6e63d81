#include "pomwick/core/PomwickProcessor.h"

#include "ovk/files/AtomicFileWriter.h"
#include "ovk/files/InputFile.h"
#include "ovk/rt/AudioThreadScope.h"
#include "ovk/ui/Locations.h"
#include "ovk/ui/preferences/EditorPreferences.h"
#include "pomwick/core/AbRequest.h"
#include "pomwick/core/HostTiming.h"
#include "pomwick/core/ParameterLayout.h"
#include "pomwick/core/BackgroundTables.h"
#include "pomwick/fx/Family.h"
#include "pomwick/fx/FieldMap.h"
#include "pomwick/fx/ModuleDescriptor.h"
#include "pomwick/model/MidiMapping.h"
#include "pomwick/model/ParameterTables.h"
#include "pomwick/model/SafetyStage.h"
#include "pomwick/model/TypedControls.h"
#include "pomwick/sources/AudioFileInput.h"
#include "pomwick/sources/BundledSounds.h"
#include "pomwick/sources/LiveRegionWorker.h"
#include "pomwick/state/StateBlob.h"
#include "pomwick/state/StoredSound.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <sched.h>
#include <stdexcept>

namespace
{
using pomwick::NoteEvent;

PomwickProcessor::EditorFactory& editorFactory()
{
    static PomwickProcessor::EditorFactory factory;
    return factory;
}

// One read-only table for the whole process, built by the first processor that asks for it.
template<typename Table>
const Table& shared()
{
    static const Table table;
    return table;
}

constexpr std::uint64_t cueKindMask = 0x7;
constexpr std::uint64_t cueOption1 = 1u << 8;
constexpr std::uint64_t cueOption2 = 1u << 9;
constexpr std::uint64_t cueOption3 = 1u << 10;
constexpr std::uint64_t cueWithSampleParameters = 1u << 11;

NoteEvent allNotesOff()
{
    return NoteEvent{NoteEvent::allNotesOff, 48, 0, 1.0f, pomwick::NoteOrigin::midi};
}

constexpr const char* patchExtension = ".pomwicktumblet";
constexpr const char* onlyCurrentSaved =
    "Only the current sound was saved: the two A/B sounds are too large to save together.";
constexpr const char* patchTooLarge = "This patch is too large to save. Choose a shorter sound.";
constexpr const char* savingFailed = "Saving failed. Choose a writable folder and try again.";
constexpr const char* patchSaved = "Sketch saved with its sound.";
constexpr const char* openingFailed = "Opening failed. Check that the patch is available and try again.";
constexpr const char* readingFailed = "Reading failed. Check that the patch is available and try again.";
constexpr const char* patchLargerThanLimit = "This patch is larger than 16 MiB. Choose another patch.";
constexpr const char* needsDynamicsProfile =
    "This sound needs the native dynamics profile. Open Velmora Rack192.";
constexpr const char* needsTwoSaturationProfile =
    "This sound needs the fixed-latency two-saturation profile. Open the Tessaly Rack preview.";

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
    profile = fx;
}

PomwickProcessor::PomwickProcessor(pomwick::BodyPhaseRenderContext phase,
                                   pomwick::SampleReadRenderContext sampleRead)
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      balanceParameter(std::make_shared<std::atomic<const juce::RangedAudioParameter*>>(nullptr)),
      tree(*this, nullptr, stateType, layout(balanceParameter))
{
    const auto amountOk = [](double v, double upper) { return std::isfinite(v) && v >= 0.0 && v <= upper; };
    if (!amountOk(phase.phaseComparison, 1.0 / 3.0))
        throw std::invalid_argument(
            "Phase comparison amount must be finite and between 0 and 1/3; use 0 for neutral.");
    if (!amountOk(phase.edgeComparison, 1.0))
        throw std::invalid_argument(
            "Edge comparison amount must be finite and between 0 and 1; use 0 for neutral.");
    phaseOptions = phase;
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

    importWorker = std::make_unique<pomwick::SerialWorker>();

    ovk::rt::ensureOverridesLinked();

    balanceParameter->exchange(tree.getParameter("balance"));
    std::size_t next = 0;
    for (const auto& row : pomwick::control::parameters)
        rawParameters[next++] = tree.getRawParameterValue(row.id);
    for (const auto& row : pomwick::sound::parameters)
        rawParameters[next++] = tree.getRawParameterValue(row.id);
    rawParameters[next++] = tree.getRawParameterValue(pomwick::session::parameters[0].id);
    jassert(next == rawParameters.size());

    refreshSnapshot();

    auto drawer = loadDrawer();

    control = std::make_unique<pomwick::ColdControlState>(
        tree, patchPublication, [this] { requestReset(); }, std::move(drawer));
    if (liveRegions)
        control->setLiveRegions(true);

    regionWorker = std::make_unique<pomwick::LiveRegionWorker>(*control, std::size_t{67108864});
    abRequest = std::make_unique<AbRequest>(*this);
    randomSoundRequest = [this](std::uint64_t seed) { return randomizeSound(seed); };
    control->setRegionReadiness([this] { return regionReadiness(); });
}

void PomwickProcessor::adoptTables(const pomwick::BackgroundTables::Tables* tables) noexcept
{
    if (tables == nullptr)
        return;
    basicBank = &tables->basic;
    extendedBank = &tables->extended;
    characterCue.useTables(tables->calls);
}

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
    abRequest.reset();
    // Both background threads stop before the control state they work on goes away.
    regionWorker.reset();
    importWorker.reset();
}

PomwickProcessor::RegionView PomwickProcessor::regionView() const
{
    using pomwick::RegionReadiness;
    if (regionWorker == nullptr)
        return {};
    if (!liveRegions && control->parameter(pomwick::sound::row(pomwick::sound::Id::sampleFlex).id) < 0.5f &&
        control->patch().flexBank == nullptr)
        return {};
    const auto request = control->regionRequest();
    if (!request)
        return {RegionReadiness::ready};
    const auto status = regionWorker->status();
    if (!status.request || !status.request->sameWork(*request))
        return {RegionReadiness::preparing, status.failure};
    // The worker is done, but while a request exists the sound does not hold the result yet.
    const auto readiness =
        status.readiness == RegionReadiness::ready ? RegionReadiness::preparing : status.readiness;
    return {readiness, status.failure};
}

std::unique_ptr<PomwickProcessor> PomwickProcessor::createForApplication()
{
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

void PomwickProcessor::prepareToPlay(double sampleRate, int)
{
    const auto* tables = pomwick::BackgroundTables::await();
    adoptTables(tables);
    if (control != nullptr)
        control->awaitRegionSettled();

    currentRate = sampleRate;
    instrument->prepare(sampleRate);
    characterCue.prepare(std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 48000.0);

    rack.prepare(sampleRate, profile);

    rackParameters = pomwick::initialRackParameters();
    limiterParameters = pomwick::initialLimiterParameters();
    refreshSnapshot();

    masterTrim.prepare(sampleRate, std::pow(10.0f, snapshot.masterTrim / 20.0f));

    setLatencySamples(rack.latencySamples());

    std::array<const pomwick::Source*, 6> cues{};
    if (tables != nullptr)
        for (std::size_t i = 0; i < cues.size(); ++i)
            cues[i] = tables->cues[i].get();
    cuePlayer.prepare(sampleRate, cues);

    // Requests made while no device ran are dropped, and so are interface notes queued meanwhile,
    // so that they do not burst out on the first block.
    cueRequest.exchange(0);
    characterCueRequest.exchange(false);
    noteRing.discard();
    noteOverflow.exchange(false);

    if (const auto* adopted = patchPublication.adoptedPatch())
        instrument->setPatch(adopted);
}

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

void PomwickProcessor::requestReset() noexcept
{
    cueRequest.store(0);
    resetRequested.exchange(true);
}

juce::AudioProcessorEditor* PomwickProcessor::createEditor()
{
    loadUserPresets();
    auto preferences = std::make_shared<ovk::ui::EditorPreferences>("Pomwick Tumblet");
    if (!editorFactory())
        return nullptr;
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
    if (userPresets)
        control->addSoundPresets(userPresets->list());
}

juce::String PomwickProcessor::userPresetNamed(const juce::String& name) const
{
    return userPresets ? userPresets->existingName(name) : juce::String();
}

pomwick::control::Result PomwickProcessor::encodeSound(juce::MemoryBlock& out) const
{
    return pomwick::state::encodeForSave(control->captureForSave().current, nullptr, false, std::nullopt, out);
}

pomwick::control::Result PomwickProcessor::saveUserPreset(const juce::String& name)
{
    using pomwick::control::Result;
    Result result;
    juce::MemoryBlock blob;
    if (!userPresets)
        result = {Result::failed, "Presets cannot be saved here. Use Save sound as... instead.", 0};
    else if (const auto encoded = encodeSound(blob); !encoded.succeeded())
        result = {Result::failed, encoded.message, 0};
    else
    {
        // A save under another spelling of a saved sound's name replaces it and keeps its stored name.
        const auto stored = userPresets->existingName(name);
        if (const auto error = userPresets->save(name, blob); error.isNotEmpty())
            result = {Result::failed, error, 0};
        else
        {
            const auto trimmed = name.trim();
            result = {Result::success,
                      stored.isEmpty() || stored == trimmed
                          ? "Preset saved: " + trimmed
                          : "Preset saved: " + stored + " (replaced under its stored name)",
                      0};
            // The sound just saved is decoded from the bytes in hand, so it is recognised at once.
            auto list = userPresets->list();
            const auto savedName = stored.isEmpty() ? trimmed : stored;
            for (auto& preset : list)
                if (preset.category == pomwick::presets::UserPresets::savedCategory &&
                    preset.name == savedName)
                    preset.state = blob;
            control->addSoundPresets(list);
        }
    }
    control->report(result);
    return result;
}

// ------------------------------------------------------------------------------------------------
// State

void PomwickProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    encodeState(destination, true);
}

void PomwickProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto size = static_cast<std::size_t>(std::max(sizeInBytes, 0));
    auto result = restoreState(data, size, true);
    if (result.succeeded())
    {
        ++stateGeneration;
        control->awaitRegionSettled();
    }
    else if (const auto kept = keepRefusedState(data, size); kept.isNotEmpty())
    {
        result.message << " The session it could not open was kept as \"" << kept << "\".";
    }
    control->report(result);
}

pomwick::control::Result PomwickProcessor::encodeState(juce::MemoryBlock& out, bool withSession)
{
    const auto capture = control->captureForSave();
    std::optional<float> trim;
    if (withSession && std::abs(capture.masterTrim) > 0.0001f)
        trim = capture.masterTrim;
    const auto result = pomwick::state::encodeForSave(
        capture.current, capture.other ? &*capture.other : nullptr, capture.bActive, trim, out);
    if (result.succeeded())
        return result;
    const pomwick::control::Result onlyCurrent{pomwick::control::Result::tooLarge, onlyCurrentSaved, 0};
    control->report(onlyCurrent);
    return onlyCurrent;
}

pomwick::control::Result PomwickProcessor::restoreState(const void* data, std::size_t size, bool fromHost)
{
    namespace state = pomwick::state;
    // Everything is read and checked before anything changes; the change itself is one epoch
    // section, so the audio thread never mixes the old sound with the new values.
    state::SessionView view;
    if (auto opened = state::openSession(data, size, view); !opened.succeeded())
        return opened;
    std::optional<float> trim;
    if (fromHost)
        trim = view.masterTrim.value_or(0.0f);

    if (state::isPairBlob(view.data, view.size))
    {
        state::PreparedPair pair;
        if (auto read = state::preparePair(view.data, view.size, pair); !read.succeeded())
            return read;
        for (const auto* sound : {&pair.first, &pair.second})
            if (auto profileResult = checkProfile(*sound); !profileResult.succeeded())
                return profileResult;
        pomwick::AdoptionEpoch::Section section(patchPublication.epoch);
        return control->applyPreparedPair(std::move(pair.first), std::move(pair.second), pair.bActive, trim);
    }

    state::Prepared prepared;
    const auto read = state::prepare(view.data, view.size, prepared, nullptr);
    if (!read.succeeded())
        return read;
    if (auto profileResult = checkProfile(prepared); !profileResult.succeeded())
        return profileResult;
    pomwick::AdoptionEpoch::Section section(patchPublication.epoch);
    return control->applyPrepared(std::move(prepared), trim);
}

pomwick::control::Result PomwickProcessor::checkProfile(const pomwick::ControlHistory::Snapshot& sound) const
{
    using pomwick::sound::Id;
    const auto differs = [&](Id id)
    {
        const auto& row = pomwick::sound::row(id);
        const float tolerance = row.step == 1.0f ? 0.001f : 0.0001f;
        return !(std::abs(sound.sound[pomwick::sound::index(id)] - row.defaultValue) <= tolerance);
    };
    constexpr Id dynamics[] = {Id::fxCompOn,       Id::fxCompThreshold, Id::fxCompRatio,  Id::fxCompAttack,
                               Id::fxCompRelease,  Id::fxCompKnee,      Id::fxCompMakeup, Id::fxCompMix,
                               Id::fxCompPosition, Id::fxLimitOn,       Id::fxLimitDrive, Id::fxLimitCeiling,
                               Id::fxLimitRelease};
    if (!profile.nativeDynamicsProfile && std::any_of(std::begin(dynamics), std::end(dynamics), differs))
        return {pomwick::control::Result::refused, needsDynamicsProfile, 0};
    if (!profile.twoSaturationProfile && sound.sound[pomwick::sound::index(Id::fxSat2Present)] > 0.5f)
        return {pomwick::control::Result::refused, needsTwoSaturationProfile, 0};
    return {};
}

juce::String PomwickProcessor::keepRefusedState(const void* data, std::size_t size) const
{
    if (refusedStateFolder == juce::File() || data == nullptr || size == 0)
        return {};
    const auto name = "Refused session " + juce::Time::getCurrentTime().formatted("%Y-%m-%d %H.%M.%S");
    const auto file = refusedStateFolder.getChildFile(name + patchExtension).getNonexistentSibling();
    if (!refusedStateFolder.createDirectory() ||
        !ovk::files::AtomicFileWriter::replace(file, data, size).succeeded())
        return {};
    return file.getFullPathName();
}

pomwick::control::Result PomwickProcessor::savePatchFile(const juce::File& file)
{
    using pomwick::control::Result;
    juce::MemoryBlock block;
    const bool pairDropped = !encodeState(block, false).succeeded();
    Result result;
    if (block.getSize() > pomwick::state::maximumBlobSize)
        result = {Result::tooLarge, patchTooLarge, 0};
    else if (!ovk::files::AtomicFileWriter::replace(file, block.getData(), block.getSize()).succeeded())
        result = {Result::failed, savingFailed, 0};
    else if (pairDropped)
        // The file holds a sound, but not the pair the user sees: not a plain success.
        result = {Result::tooLarge, onlyCurrentSaved, 0};
    else
        result = {Result::success, patchSaved, 0};
    control->report(result);
    return result;
}

pomwick::control::Result PomwickProcessor::loadPatchFile(const juce::File& file)
{
    using pomwick::control::Result;
    using Code = ovk::files::FileResult::Code;
    juce::MemoryBlock bytes;
    Result result;
    switch (
        ovk::files::InputFile::read(file, static_cast<std::int64_t>(pomwick::state::maximumBlobSize), bytes)
            .code)
    {
    case Code::ok:
        result = restoreState(bytes.getData(), bytes.getSize(), false);
        if (result.succeeded())
        {
            ++stateGeneration;
            control->awaitRegionSettled();
        }
        break;
    case Code::tooLarge:
        result = {Result::tooLarge, patchLargerThanLimit, 0};
        break;
    case Code::readFailed:
        result = {Result::failed, readingFailed, 0};
        break;
    default:
        result = {Result::failed, openingFailed, 0};
        break;
    }
    control->report(result);
    return result;
}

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
    return static_cast<std::uint16_t>(control->abState() & 0x101);
}

// ------------------------------------------------------------------------------------------------
// Imports

void PomwickProcessor::importFile(juce::File file, std::function<void()> onImported)
{
    using pomwick::control::Result;
    if (importBusy.exchange(true))
    {
        control->report({Result::superseded, "A sound is already opening. Try again when it finishes.", 0});
        return;
    }
    const auto token = control->beginImport();
    try
    {
        startImportJob(std::move(file), token, std::move(onImported));
    }
    catch (...)
    {
        importBusy.store(false);
        control->report({Result::unavailable, pomwick::audiofile::preparingFailedMessage, 0});
    }
}

void PomwickProcessor::startImportJob(juce::File file, std::uint64_t token, std::function<void()> onImported)
{
    using pomwick::control::Result;
    importWorker->post(
        [this, file = std::move(file), token, onImported = std::move(onImported)]
        {
            // The flag clears after the outcome is reported, whichever way the job ends; a job that
            // throws (out of memory) reports a failure instead of leaving imports refused for good or
            // ending the process.
            struct Idle
            {
                std::atomic<bool>& busy;
                ~Idle() { busy.store(false); }
            } idle{importBusy};
            try
            {
                const auto prepared = pomwick::audiofile::prepare(file);
                if (prepared.code != Result::success)
                {
                    control->report({prepared.code, prepared.message, 0});
                    return;
                }
                if (onImported)
                    onImported();
                const auto result = control->commitImport(prepared.source, token);
                control->report(result.succeeded() ? Result{Result::success,
                                                            "Sound added to the drawer. Set Original note in "
                                                            "Details if needed.",
                                                            result.generation}
                                                   : result);
            }
            catch (...)
            {
                try
                {
                    control->report({Result::unavailable, pomwick::audiofile::preparingFailedMessage, 0});
                }
                catch (...)
                {
                }
            }
        });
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
    constexpr std::uint64_t step = 0x9E3779B97F4A7C15ull;
    if (seedWord.load() == 0)
    {
        std::uint64_t start = 0;
        try
        {
            std::random_device device("/dev/urandom");
            const std::uint64_t a = device();
            const std::uint64_t b = device();
            start = ((a << 32) | b) ^ 1u;
        }
        catch (const std::exception&)
        {
            // Without the device the sequence still has to start somewhere different on every run.
            start = static_cast<std::uint64_t>(juce::Time::getHighResolutionTicks()) ^
                    static_cast<std::uint64_t>(juce::Random::getSystemRandom().nextInt64()) ^ 1u;
        }
        std::uint64_t expected = 0;
        seedWord.compare_exchange_strong(expected, start); // a concurrent first caller's value wins
    }
    return seedWord.fetch_add(step);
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
    if (importBusy.load())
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

namespace
{
constexpr const char* selectIndependentModule = "Select an independent effect module first.";
constexpr const char* saturationNeedsProfile =
    "Independent saturation requires the fixed-latency two-unit profile. Open the Tessaly Rack preview.";
constexpr const char* bothSlotsInUse =
    "Both slots of this effect are in use. Remove one before adding another.";
constexpr const char* rackChanged = "The rack changed during this edit. Try again.";
constexpr float lastGeneration = 16777215.0f;

// The seven layout parameters in the order they are written.
constexpr std::array<pomwick::sound::Id, 7> layoutIds{
    pomwick::sound::Id::fxOrder,          pomwick::sound::Id::fxDelay2Position,
    pomwick::sound::Id::fxCrush2Position, pomwick::sound::Id::fxFlange2Position,
    pomwick::sound::Id::fxPhase2Position, pomwick::sound::Id::fxSat2Position,
    pomwick::sound::Id::fxCompPosition};

std::array<std::int32_t*, 7> fieldsOf(pomwick::fx::InstanceLayout& l)
{
    return {&l.fxOrder,          &l.fxDelay2Position, &l.fxCrush2Position, &l.fxFlange2Position,
            &l.fxPhase2Position, &l.fxSat2Position,   &l.fxCompPosition};
}

const char* idOf(pomwick::sound::Id id)
{
    return pomwick::sound::row(id).id;
}

const pomwick::fx::Family* familyOfInstance(int instance)
{
    const auto* descriptor = instance >= 0 && instance < pomwick::fx::instanceCount
                                 ? pomwick::fx::descriptorOf(instance)
                                 : nullptr;
    return descriptor != nullptr ? pomwick::fx::familyOf(descriptor->kind) : nullptr;
}

// Ends the edit when the operation leaves early: cancelling a committed or cancelled edit does nothing.
class FxEditLease
{
public:
    FxEditLease(PomwickProcessor& p, pomwick::PatchPublication& pub, std::uint64_t edit)
        : processor(p),
          publication(pub),
          id(edit)
    {
    }
    ~FxEditLease()
    {
        pomwick::AdoptionEpoch::Section section(publication.epoch);
        processor.cancelUiEdit(id);
    }
    FxEditLease(const FxEditLease&) = delete;
    FxEditLease& operator=(const FxEditLease&) = delete;

private:
    PomwickProcessor& processor;
    pomwick::PatchPublication& publication;
    std::uint64_t id;
};
} // namespace

pomwick::fx::InstanceLayout PomwickProcessor::fxLayout() const
{
    pomwick::fx::InstanceLayout layout;
    const auto fields = fieldsOf(layout);
    for (std::size_t i = 0; i < layoutIds.size(); ++i)
        *fields[i] = static_cast<std::int32_t>(control->parameter(idOf(layoutIds[i])));
    return layout;
}

bool PomwickProcessor::fxInstancePresent(pomwick::fx::Instance instance) const
{
    using pomwick::fx::Instance;
    if (instance == Instance::characterSpace)
        return true;
    if (instance == Instance::compressor)
        return profile.nativeDynamicsProfile;
    const auto* family = familyOfInstance(static_cast<int>(instance));
    return family != nullptr && control->parameter(idOf(family->presentOf(instance))) > 0.5f;
}

pomwick::fx::FxEditResult PomwickProcessor::editFxInstance(pomwick::fx::InstanceAction action, int selected)
{
    using namespace pomwick::fx;
    using pomwick::control::Result;
    const auto refuse = [selected](const char* message) {
        return FxEditResult{Result::refused, message, 0, selected};
    };
    const bool duplicate = action == InstanceAction::duplicate;
    const bool removal = action == InstanceAction::remove;

    const Family* family = nullptr;
    if (duplicate || removal)
    {
        family = familyOfInstance(selected);
        if (family == nullptr || !fxInstancePresent(static_cast<Instance>(selected)))
            return refuse(selectIndependentModule);
    }
    else
        for (const auto& f : families)
            if (f.action == action)
                family = &f;
    if (family == nullptr)
        return refuse(selectIndependentModule);
    if (family->module == Module::saturation && !profile.twoSaturationProfile)
        return refuse(saturationNeedsProfile);

    auto target = static_cast<Instance>(selected);
    if (!removal)
    {
        if (!fxInstancePresent(family->first))
            target = family->first;
        else if (!fxInstancePresent(family->second))
            target = family->second;
        else
            return refuse(bothSlotsInUse);
    }

    pomwick::AdoptionEpoch::Section section(patchPublication.epoch);
    const auto id = beginUiEdit();
    FxEditLease lease(*this, patchPublication, id);
    // What each write changed, so that an edit made stale by another one can still be undone: a
    // stale edit's own cancellation does nothing.
    struct Written
    {
        const char* id;
        float before, after;
    };
    std::array<Written, pomwick::fx::FieldRow{}.size() + layoutIds.size() + 2> written{};
    std::size_t writtenCount = 0;
    bool ok = true;
    const auto write = [&](pomwick::sound::Id parameter, float value)
    {
        if (!ok)
            return;
        const char* name = idOf(parameter);
        const float before = control->parameter(name);
        ok = previewUiParameter(id, name, value);
        written[writtenCount++] = {name, before, control->parameter(name)};
    };

    if (!removal)
    {
        const auto& to = fieldMap[static_cast<std::size_t>(target)];
        const auto& from = fieldMap[static_cast<std::size_t>(duplicate ? selected : 0)];
        for (std::size_t k = 0; k < fieldCount(to); ++k)
        {
            float value = pomwick::sound::row(to[k]).defaultValue;
            if (duplicate)
                value = control->parameter(idOf(from[k]));
            else if (k == 0)
                value = 1.0f;
            write(to[k], value);
        }

        // The new instance goes directly after its anchor: the source of a duplicate, else the last
        // instance in processing order that is there.
        const auto layout = fxLayout();
        const auto order = resolve(layout);
        auto anchor = static_cast<Instance>(selected);
        if (!duplicate)
            for (const auto instance : order)
                if (instance != target && fxInstancePresent(instance))
                    anchor = instance;
        const auto slotOf = [&order](Instance instance)
        { return static_cast<int>(std::find(order.begin(), order.end(), instance) - order.begin()); };
        const int a = slotOf(anchor);
        const int destination = slotOf(target) < a ? a : std::min(a + 1, instanceCount - 1);
        auto moved = moveInstance(layout, static_cast<int>(target),
                                  static_cast<int>(order[static_cast<std::size_t>(destination)]));
        const auto fields = fieldsOf(moved);
        for (std::size_t i = 0; i < layoutIds.size(); ++i)
            write(layoutIds[i], static_cast<float>(*fields[i]));
    }

    write(family->presentOf(target), removal ? 0.0f : 1.0f);
    const float revision = control->parameter(idOf(family->generationOf(target)));
    write(family->generationOf(target), revision >= lastGeneration ? 0.0f : revision + 1.0f);

    if (!ok)
    {
        pomwick::AdoptionEpoch::Section restoring(patchPublication.epoch);
        cancelUiEdit(id);
        // Values nothing newer has overwritten go back to what they were.
        for (std::size_t i = writtenCount; i-- > 0;)
            if (const auto& w = written[i]; control->parameter(w.id) == w.after)
                control->parameter(w.id, w.before);
        return {Result::superseded, rackChanged, 0, selected};
    }
    commitUiEdit(id);
    return {Result::success, {}, 0, removal ? 0 : static_cast<int>(target)};
}

bool PomwickProcessor::previewFxMove(unsigned long long editId, int moved, int target)
{
    const auto outside = [this](int instance)
    {
        return instance < 0 || instance >= pomwick::fx::instanceCount ||
               (instance == static_cast<int>(pomwick::fx::Instance::compressor) &&
                !profile.nativeDynamicsProfile);
    };
    if (moved == target || outside(moved) || outside(target))
        return false;
    pomwick::AdoptionEpoch::Section section(patchPublication.epoch);
    const auto layout = fxLayout();
    auto next = pomwick::fx::moveInstance(layout, moved, target);
    if (next == layout)
        return false;
    const auto fields = fieldsOf(next);
    bool ok = true;
    for (std::size_t i = 0; i < layoutIds.size() && ok; ++i)
        ok = previewUiParameter(editId, idOf(layoutIds[i]), static_cast<float>(*fields[i]));
    return ok;
}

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

void PomwickProcessor::refreshSnapshot()
{
    auto& epoch = patchPublication.epoch;
    if (epoch.heldByCurrentThread())
    {
        copyRawValues(snapshot);
        return;
    }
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

void PomwickProcessor::takeSnapshotAndAdopt() noexcept
{
    const int slot = patchPublication.acquire(snapshot, rawParameters);
    if (slot < 0)
        return;
    instrument->setPatch(&patchPublication.slots[static_cast<std::size_t>(slot)].patch);
    // The drawer's own sound survives the sound change it announces.
    if (!cuePlayer.servesDrawerCue())
        dropCues();
}

// ------------------------------------------------------------------------------------------------
// Interface notes and cue requests

void PomwickProcessor::addNote(NoteEvent event)
{
    event.origin = pomwick::NoteOrigin::interface;
    if (!noteRing.push(event))
        noteOverflow.exchange(true);
}

std::uint64_t PomwickProcessor::nextCueWord(std::uint64_t kindAndFlags)
{
    ++cueSequence;
    return kindAndFlags | (static_cast<std::uint64_t>(cueSequence) << 32);
}

std::uint32_t PomwickProcessor::objectAction(bool option1, bool option2, bool option3)
{
    const auto current = control->patch();
    int object = current.drawerIndex;
    if (object < 0 && current.source != nullptr)
        object = current.source->objectIndex;
    const std::uint64_t kind = object == 8 ? 2 : 1;
    cueRequest.store(nextCueWord(kind | (option1 ? cueOption1 : 0) | (option2 ? cueOption2 : 0) |
                                 (option3 ? cueOption3 : 0)));
    return cueSequence;
}

std::uint32_t PomwickProcessor::auditionRegion()
{
    cueRequest.store(nextCueWord(0 | cueWithSampleParameters));
    return cueSequence;
}

std::uint32_t PomwickProcessor::drawerAction(bool open)
{
    cueRequest.store(nextCueWord(3 | (open ? cueOption2 : 0)));
    return cueSequence;
}

std::uint32_t PomwickProcessor::slateAction()
{
    cueRequest.store(nextCueWord(4));
    return cueSequence;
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

void PomwickProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    ovk::rt::AudioThreadScope audioThread;
    juce::ScopedNoDenormals noDenormals;

    buffer.clear();
    if (buffer.getNumChannels() < 2)
        return;

    takeSnapshotAndAdopt();
    // Played without being prepared first: the tables are used once they are built, never waited for.
    if (extendedBank == nullptr)
        adoptTables(pomwick::BackgroundTables::ready());
    blockControls = pomwick::controlsFrom(snapshot, patchPublication.adoptedPatch(),
                                          {phaseOptions, liveRegions, readKernel, basicBank, extendedBank});
    masterTrim.setTargetGain(std::pow(10.0f, snapshot.masterTrim / 20.0f));

    // Resets: the host's, and the one a full note ring asks for. Notes that were queued behind a
    // full ring are dropped with it, so a note whose note off was lost cannot hang; the controller
    // events queued with them still apply, so the wheels and the pedal end where they were left.
    const bool resetAsked = resetRequested.exchange(false);
    const bool overflowed = noteOverflow.exchange(false);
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

    if (const auto word = cueRequest.exchange(0); word != 0)
    {
        if (const auto* adopted = patchPublication.adoptedPatch())
        {
            int object = adopted->drawerIndex;
            if (object < 0 && adopted->source != nullptr)
                object = adopted->source->objectIndex;
            cuePlayer.request(static_cast<pomwick::scene::CueKind>(word & cueKindMask), adopted, object,
                              static_cast<std::uint32_t>(word >> 32), (word & cueOption1) != 0,
                              (word & cueOption2) != 0, (word & cueOption3) != 0,
                              (word & cueWithSampleParameters) != 0 ? &blockControls.sample : nullptr,
                              blockControls.kernel);
        }
    }

    const bool sounds = interfaceSounds.load(std::memory_order_relaxed);
    cuePlayer.setGainTarget(sounds ? 1.0f : 0.0f);

    if (characterCueRequest.exchange(false) && sounds)
        characterCue.trigger(characterCueVariant.load(std::memory_order_relaxed));

    noteRing.drain(
        [this](const NoteEvent& e)
        {
            if (e.kind == NoteEvent::noteOn)
                dropCues();
            instrument->event(e, blockControls);
        });

    resolveTiming();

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
        if (taken == PomwickProcessor::maxMidiEventsPerBlock)
        {
            instrument->event(allNotesOff(), blockControls);
            break;
        }
        ++taken;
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

    publishObservables();

    if (!sounds)
        characterCue.silence();
    characterCue.render(buffer.getWritePointer(0), buffer.getWritePointer(1), total, blockControls.output);

    retireSlots();
    midi.clear();
}

void PomwickProcessor::applyMidiEvent(const juce::MidiMessageMetadata& metadata) noexcept
{
    if (metadata.numBytes > 3)
        return;
    const auto mapped = pomwick::mapMidi(metadata.getMessage());
    if (mapped.dropCues)
        dropCues();
    if (mapped.resetRack)
        resetRack();
    if (mapped.event)
        instrument->event(*mapped.event, blockControls);
}

void PomwickProcessor::resolveTiming() noexcept
{
    const auto timing = pomwick::HostTiming::resolve(snapshot.controls[4], snapshot.controls[5], getPlayHead(),
                                                     hostTempo);
    blockTiming = timing;
    tempo.store(static_cast<float>(timing.bpm), std::memory_order_relaxed);
    tempoFromHost.store(timing.bpmFromHost, std::memory_order_relaxed);
}

void PomwickProcessor::renderSpan(juce::AudioBuffer<float>& buffer, int start, int count) noexcept
{
    float* left = buffer.getWritePointer(0, start);
    float* right = buffer.getWritePointer(1, start);

    auto timing = blockTiming;
    if (timing.playing)
    {
        if (timing.hasSamples)
            timing.samples += start;
        if (timing.hasPpq)
        {
            if (rateIsUsable(currentRate))
                timing.ppq += start * timing.bpm / (currentRate * 60.0);
            else
                timing.hasPpq = false;
        }
    }

    instrument->render(left, right, count, blockControls, timing);
    const bool slateCue = cuePlayer.servesSlateCue();
    if (!slateCue)
        cuePlayer.render(left, right, count, blockControls.output, blockControls, timing);
    rack.renderModules(left, right, count, rackParameters, instrument->modWheel(0));
    if (slateCue)
        cuePlayer.render(left, right, count, blockControls.output, blockControls, timing);
    masterTrim.apply(left, right, count);

    float limiterReductionSpan = 0.0f;
    if (rack.dynamicsEnabled())
        limiterReductionSpan = rack.limit(left, right, count, rackParameters, limiterParameters);

    // The safety stage leaves finite samples within its knee as they are: when every sample is (as
    // in silence and most music) one vectorised pass over the bits stands for it.
    std::uint32_t largest = 0;
    for (int i = 0; i < count; ++i)
        largest = std::max({largest, std::bit_cast<std::uint32_t>(left[i]) & 0x7fffffffu,
                            std::bit_cast<std::uint32_t>(right[i]) & 0x7fffffffu});
    if (largest > std::bit_cast<std::uint32_t>(pomwick::safetyKnee))
        for (int i = 0; i < count; ++i)
        {
            left[i] = pomwick::safetyStage(left[i]);
            right[i] = pomwick::safetyStage(right[i]);
        }

    const auto keepMax = [](float& maximum, float value)
    {
        if (std::isnan(maximum) || value > maximum)
            maximum = value;
    };
    keepMax(blockCompressorMax, rack.compressorReduction());
    keepMax(blockLimiterMax, limiterReductionSpan);
    compressorReduction.store(blockCompressorMax, std::memory_order_relaxed);
    limiterReduction.store(blockLimiterMax, std::memory_order_relaxed);
}

void PomwickProcessor::publishObservables() noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    cuePeak.store(cuePlayer.peak(), relaxed);
    const auto cue = cuePlayer.stateWords();
    cueState.store(cue.state, relaxed);
    cueLength.store(cue.length, relaxed);

    const auto& values = instrument->published();
    auto& f = frameWords;
    f.peak.store(values.peak, relaxed);
    f.playhead.store(values.playhead, relaxed);
    f.voices.store(values.voices, relaxed);
    f.outgoing.store(values.outgoing, relaxed);
    f.pointX.store(values.playbackPoint[0], relaxed);
    f.pointY.store(values.playbackPoint[1], relaxed);
    for (std::size_t i = 0; i < 4; ++i)
        f.notes[i].store(values.notes[i], relaxed);
    f.starts.store(values.starts, relaxed);
    f.held.store(values.held, relaxed);
    f.pitch.store(values.pitch, relaxed);
    f.lfo1.store(values.lfo1, relaxed);
    f.lfo2.store(values.lfo2, relaxed);
    f.envelope.store(values.envelope, relaxed);
    f.pitchModulation.store(values.pitchModulation, relaxed);
    f.waveCutoff.store(values.waveCutoff, relaxed);
    f.utilityCutoff.store(values.utilityCutoff, relaxed);
    f.waveLevel.store(values.waveLevel, relaxed);
    f.pressure.store(values.pressure, relaxed);
    f.wheel.store(values.wheel, relaxed);
    f.expression.store(values.expression, relaxed);
    f.expressionGain.store(values.expressionGain, relaxed);
}

PomwickProcessor::Frame PomwickProcessor::frame() const
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const auto& f = frameWords;
    Frame out;
    out.peak = f.peak.load(relaxed);
    out.playhead = f.playhead.load(relaxed);
    out.voices = f.voices.load(relaxed);
    out.outgoing = f.outgoing.load(relaxed);
    out.playbackPoint = {f.pointX.load(relaxed), f.pointY.load(relaxed)};
    for (std::size_t i = 0; i < 4; ++i)
        out.notes[i] = f.notes[i].load(relaxed);
    out.starts = f.starts.load(relaxed);
    out.held = f.held.load(relaxed);
    out.pitch = f.pitch.load(relaxed);
    out.lfo1 = f.lfo1.load(relaxed);
    out.lfo2 = f.lfo2.load(relaxed);
    out.envelope = f.envelope.load(relaxed);
    out.pitchModulation = f.pitchModulation.load(relaxed);
    out.waveCutoff = f.waveCutoff.load(relaxed);
    out.utilityCutoff = f.utilityCutoff.load(relaxed);
    out.waveLevel = f.waveLevel.load(relaxed);
    out.pressure = f.pressure.load(relaxed);
    out.wheel = f.wheel.load(relaxed);
    out.expression = f.expression.load(relaxed);
    out.expressionGain = f.expressionGain.load(relaxed);
    return out;
}

void PomwickProcessor::retireSlots() noexcept
{
    patchPublication.retireUnused([this](const pomwick::Patch* p)
                                  { return instrument->references(p) || cuePlayer.references(p); });
}

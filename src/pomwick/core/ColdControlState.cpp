/*
 * Holds the current patch, undo history, drawer, saved sounds and the other A/B slot, and turns
 * edits into patches for the audio thread. Changes of a whole sound gather their control values in
 * an Adoption and pass through publishImpl, which stages a slot, writes the values, updates the
 * state and then offers the slot. operationLock is taken again by nested calls and comes before
 * stateLock, which guards the data and is released before host parameters are written.
 * soundChoiceGeneration ties imports, staged drawer choices and region results to the moment they
 * began, so that late ones can be refused.
 */
#include "pomwick/core/ColdControlState.h"

#include "ovk/rt/AudioThreadScope.h"
#include "pomwick/core/PatchChecks.h"
#include "pomwick/core/PreparedDataFit.h"
#include "pomwick/core/ReadyMadeSketch.h"
#include "pomwick/core/SoundComparison.h"
#include "pomwick/library/Catalog.h"
#include "pomwick/library/Gestures.h"
#include "pomwick/library/Picture.h"
#include "pomwick/library/Randomize.h"
#include "pomwick/library/ScaleSnap.h"
#include "pomwick/library/SoundPresets.h"
#include "pomwick/library/StartingPoints.h"
#include "pomwick/library/UserPresets.h"
#include "pomwick/model/ControlNumbers.h"
#include "pomwick/model/TypedControls.h"
#include "pomwick/model/ValueRule.h"
#include "pomwick/sources/PreparedFlexBank.h"
#include "pomwick/sources/PreparedSampleRegion.h"
#include "pomwick/sources/SampleWindow.h"
#include "pomwick/sources/Source.h"
#include "pomwick/state/StateBlob.h"
#include "pomwick/state/StoredSound.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <random>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace pomwick
{
namespace
{
using control::Result;

constexpr const char* unavailableMessage = "Sound unavailable. Choose another drawer item.";
constexpr const char* noSlotMessage = "Still finishing the last sketch. Release notes and try again.";
constexpr const char* staleImportMessage = "Import cancelled by a newer sound or patch choice.";
constexpr const char* pairTooLargeMessage =
    "These two A/B sounds would be too large to save together. Choose a shorter sound.";
constexpr const char* recallInterrupted = "A newer sound choice interrupted sound recall. Try again.";
constexpr const char* busyMessage = "Finishing the last change. Try again.";
constexpr const char* openedMessage = "Sketch opened, including its sound.";
constexpr const char* switchInterrupted = "A newer sound choice interrupted the A/B switch. Try again.";
constexpr const char* resetMessage = "Pocket Pluck restored. Imported sounds stay in the drawer.";
constexpr const char* presetUnavailable = "Preset unavailable. Choose another musical starting point.";
constexpr const char* undoInterrupted = "A newer edit interrupted Undo. Try Undo again.";
constexpr const char* redoInterrupted = "A newer edit interrupted Redo. Try Redo again.";
constexpr const char* sourceRecallInterrupted =
    "A newer sound choice interrupted source recall. Choose the sound again.";
constexpr const char* sketchRandomFailed =
    "Could not randomize this sketch. Try again or choose a fixed sketch.";
constexpr const char* abStillBusy = "Finishing the last change. Try again.";
constexpr const char* choiceWaiting = "A sound choice is waiting. Try again when it finishes.";
constexpr const char* drawerChoiceCancelled = "Drawer choice cancelled by a newer sound choice.";

// The sample window a newly chosen source starts with: every setting at its default.
constexpr std::array<sound::Id, 10> sampleWindow{
    sound::Id::sampleRegion,   sound::Id::sampleRoot,    sound::Id::sampleFine,    sound::Id::sampleStart,
    sound::Id::sampleEnd,      sound::Id::sampleFadeIn,  sound::Id::sampleFadeOut, sound::Id::sampleGain,
    sound::Id::sampleTracking, sound::Id::samplePlayback};

} // namespace

// ------------------------------------------------------------------------------------------------
// Construction

ColdControlState::DeferredGestureEnds::~DeferredGestureEnds()
{
    // Users declare this object right after the operationLock guard, so it runs while that lock is
    // still held but after the inner stateLock scopes have closed. Ending a gesture calls host
    // listeners, and those may call methods here that take stateLock.
    state->endHostGestures(mask);
    if (endMasterTrim)
        state->session.endGesture();
}

ColdControlState::ColdControlState(juce::AudioProcessorValueTreeState& parameters, PatchPublication& pub,
                                   std::function<void()> hook, std::vector<DrawerItem> items)
    : tree(parameters),
      publication(pub),
      adoptionHook(std::move(hook)),
      writes(parameters.processor.getParameters().size()),
      session(parameters.getRawParameterValue(session::masterTrim.id),
              parameters.getParameter(session::masterTrim.id), writes),
      drawer(std::move(items))
{
    // Checked here because publishImpl calls the hook without testing it, and the constructor
    // already reaches that call through loadFactoryPreset.
    if (!adoptionHook)
        throw std::invalid_argument("The control state needs a reset hook to adopt whole sounds.");
    if (drawer.size() == 0 || drawer.at(0)->source == nullptr)
        throw std::invalid_argument(
            "The control state needs at least one drawer item with a sound to open with.");

    // Looks up every control once, so that later code can go by number instead of by id. An id the
    // tree does not know leaves null pointers, which valueOf, the gesture code and the edit
    // methods test for.
    for (std::size_t n = 0; n < control::numberCount; ++n)
    {
        const char* id = control::rowOfNumber(n)->id;
        controls[n] = {tree.getRawParameterValue(id), tree.getParameter(id)};
    }

    history.reset();

    // A provisional sound from the first drawer item, with a flat five-point sketch at height 0.5.
    // It remains the current patch should loading the first preset below be refused.
    currentPatch.source = drawer.at(0)->source;
    currentPatch.rootNote = drawer.at(0)->rootNote;
    currentPatch.drawerIndex = 0;
    auto& opening = currentPatch.sketch;
    for (const float x : {0.01f, 0.23f, 0.48f, 0.70f, 0.94f})
        opening.points[opening.count++] = {x, 0.5f, false};

    addSoundPresets(presets::soundPresets());
    loadFactoryPreset(0);
    // Loading a preset records an undo step. Clearing the history keeps Undo from leading back to
    // the provisional sound above.
    history.reset();
}

ColdControlState::~ColdControlState() = default;

// ------------------------------------------------------------------------------------------------
// Parameter access

float ColdControlState::valueOf(std::size_t number) const
{
    // The raw value goes through the row's legalValue, so that snapshots and comparisons work with
    // legal values. A control missing from the tree reads as 0.
    const auto* raw = controls[number].raw;
    return raw == nullptr ? 0.0f : sound::legalValue(*control::rowOfNumber(number), raw->load());
}

float ColdControlState::parameter(const char* id) const
{
    // An id that is not a numbered control also gives 0, so the result alone does not tell a
    // missing control from one set to 0.
    const auto number = ControlHistory::parameterIndex(id);
    return number ? valueOf(*number) : 0.0f;
}

void ColdControlState::setParameterValue(const char* id, float value)
{
    // Writes without a gesture and without operationLock. A null or unknown id does nothing.
    if (auto* p = id != nullptr ? tree.getParameter(id) : nullptr)
        writes.write(*p, value);
}

void ColdControlState::parameter(const char* id, float value)
{
    if (!std::isfinite(value) || id == nullptr)
        return;
    std::lock_guard operation(operationLock);
    auto* p = tree.getParameter(id);
    if (p == nullptr)
        return;
    const auto number = ControlHistory::parameterIndex(id);
    // Beginning a second gesture for a control that the open edit already holds would nest two
    // gestures on one parameter, and the end of this one would come in the middle of the drag.
    if (number && history.isOpen() && history.touched(*number))
    {
        writes.write(*p, value); // the open edit already holds this control's gesture
        return;
    }
    // A control outside the open edit gets a complete gesture of its own around the single write.
    p->beginChangeGesture();
    writes.write(*p, value);
    p->endChangeGesture();
}

Patch ColdControlState::patch() const
{
    std::lock_guard lock(stateLock);
    return currentPatch;
}

void ColdControlState::report(const control::Result& result)
{
    setStatus(result.message);
}

void ColdControlState::setStatus(const juce::String& text)
{
    std::lock_guard lock(stateLock);
    statusLine = text;
    // Counts every report, even one with the same text, so that an observer can tell a repeated
    // message from an old one.
    ++statusReports;
}

juce::String ColdControlState::status() const
{
    std::lock_guard lock(stateLock);
    return statusLine;
}

ColdControlState::Snapshot ColdControlState::editStateLocked() const
{
    // Needs stateLock held by the caller. The control values are read live from the parameters
    // rather than from the last published change, so moves made by the host are part of the
    // snapshot.
    Snapshot s;
    s.patch = currentPatch;
    // Prepared audio is left out of snapshots kept for undo, A/B and saving. It is derived from
    // the source and the sample window, and regionRequest asks for it again when the restored
    // sound needs it.
    if (liveRegions.load() || s.patch.preparedFor.has_value())
        dropPreparedData(s.patch);
    for (std::size_t n = 0; n < control::numberCount; ++n)
        ControlHistory::setValue(s, n, valueOf(n));
    s.savedSoundIndex = savedSoundIndex;
    return s;
}

void ColdControlState::endHostGestures(const Mask& mask)
{
    for (std::size_t n = 0; n < control::numberCount; ++n)
        if (mask.test(n) && controls[n].parameter != nullptr)
            controls[n].parameter->endChangeGesture();
}

// ------------------------------------------------------------------------------------------------
// Publication

control::Result ColdControlState::publish(Patch next, std::uint64_t importToken, bool record)
{
    // Without an adoption, only the patch changes: no control values are written, the instrument
    // is not reset and savedSoundIndex stays.
    return publishImpl(std::move(next), importToken, record, nullptr);
}

control::Result ColdControlState::publishImpl(Patch next, std::uint64_t importToken, bool record,
                                              const Adoption* adoption)
{
    // The change runs in three stages: checks and staging under stateLock, then value writes,
    // state update and offer inside one epoch section, and last the history and trim work. A
    // refusal in the first two stages leaves currentPatch, drawer and the A/B slots as they were.
    std::lock_guard operation(operationLock);
    DeferredGestureEnds gestures(*this);

    if (!publishable(next))
        return {Result::unavailable, unavailableMessage, 0};

    int slot = -1;
    std::optional<Snapshot> before;
    std::optional<DrawerItem> newItem;
    {
        std::lock_guard lock(stateLock);
        publication.collect();

        // Token 0 means the change is not an import. If beginImport returned 7 and another sound
        // was chosen since, the counter stands at 8 or more and the import is refused.
        if (importToken != 0 && importToken != soundChoiceGeneration.load())
            return {Result::superseded, staleImportMessage, 0};

        // Compares pointers, not audio. Equal audio in a second object counts as a new source,
        // which is why other methods look for a held copy first.
        const bool sourceChanges = next.source != currentPatch.source;
        // Prepared audio belongs to the source it was cut from; a new source needs its own.
        if (sourceChanges && (liveRegions.load() || hasPreparedData(next)))
            dropPreparedData(next);

        if (importToken != 0)
        {
            // An import replaces only the sample.
            next.sketch = currentPatch.sketch;
            // These fields come from the current patch, so that of the caller's patch mainly the
            // new source and its drawerIndex take effect.
            next.rootNote = currentPatch.rootNote;
            next.fixedPitch = currentPatch.fixedPitch;
            next.waveLayer = currentPatch.waveLayer;
            next.sketchBendsNotes = currentPatch.sketchBendsNotes;
            next.bodyKind = currentPatch.bodyKind;
        }

        // A new recording must read back from a saved state; the current one already passed.
        if (sourceChanges && !state::referencedByObject(*next.source) &&
            !state::storableSamples(*next.source))
            return {Result::unavailable, unavailableMessage, 0};

        // The A/B pair must stay small enough to be saved together, unless this change replaces it.
        if (otherSlot && (adoption == nullptr || !adoption->slots) && sourceChanges &&
            otherSlot->patch.source != nullptr &&
            state::pairSizeBound(*next.source, *otherSlot->patch.source) > state::maximumBlobSize)
            return {Result::tooLarge, pairTooLargeMessage, 0};

        // Staged after all the checks above, so that a change they refuse takes no slot. A
        // negative number means that no slot could be had.
        slot = publication.stage(next);
        if (slot < 0)
            return {Result::superseded, noSlotMessage, 0};

        if (adoption != nullptr)
        {
            // An adoption counts as a sound choice even if the source stays the same, since it may
            // replace all the values. A plain publish, such as a sketch edit, raises the counter
            // only for a new source and so leaves a running import valid.
            ++soundChoiceGeneration;
            // Built while next is still whole, as it is moved into currentPatch later. Sources
            // with an objectIndex of 0 or more, and those the drawer already holds, are not added.
            if (adoption->addToDrawer && next.source->objectIndex < 0 && !drawer.holds(next.source))
                newItem = DrawerItem{next.source, next.rootNote, next.drawerIndex, next.fixedPitch};
        }
        else if (sourceChanges)
        {
            ++soundChoiceGeneration;
        }

        // Taken before any value is written, because editStateLocked reads the live parameters and
        // would otherwise record the new sound as the old one.
        if (record)
            before = editStateLocked();
        // Any open UI edit is superseded by this change; its gestures end on the way out.
        gestures.mask = history.closeEdit();
    }

    {
        // Spans the value writes, the reset hook and the offer, so that they form one change.
        // stateLock is not held here, because the writes reach host listeners that may call back
        // into this class.
        AdoptionEpoch::Section window(publication.epoch);
        // Should anything throw before the slot is offered, the slot is retired rather than lost.
        struct Unoffered
        {
            PatchPublication& publication;
            int slot;
            bool offered = false;
            ~Unoffered()
            {
                if (!offered)
                    publication.slots[static_cast<std::size_t>(slot)].state.store(PatchPublication::retired);
            }
        } unoffered{publication, slot};

        if (adoption != nullptr)
        {
            // A newer sound choice or UI edit (a host listener may start one during these writes)
            // supersedes the change. Then the values this change wrote are put back, unless something
            // newer has written them since, and nothing of the change remains: not the sound, not the
            // values, not an undo step.
            const auto generation = soundChoiceGeneration.load();
            // Both numbers are read after this change has raised the counter and closed the open
            // edit itself, so its own steps do not look like an interruption.
            const auto editId = history.currentEditId();
            const auto superseded = [&]
            { return soundChoiceGeneration.load() != generation || history.currentEditId() != editId; };
            // On this return the staged slot is retired by Unoffered and the closed edit's
            // gestures end. The generation stays raised, so imports begun earlier remain stale.
            if (!writes.writeAll(tree, adoption->values, superseded))
                return {Result::superseded, adoption->interruptedMessage, 0};
        }

        {
            std::lock_guard lock(stateLock);
            currentPatch = std::move(next);
            if (adoption != nullptr)
            {
                // From here on the change has happened. The index is replaced even when it is
                // negative, so an adoption that should keep the present name must carry the
                // present index.
                savedSoundIndex = adoption->savedSoundIndex;
                if (adoption->slots)
                {
                    // An adoption with slots replaces both the other slot and the active side, and
                    // an empty other clears the slot. Without slots, as in undo or a preset load,
                    // the pair stays.
                    otherSlot = adoption->slots->other;
                    bActive = adoption->slots->bActive;
                }
            }
            drawer.follow(currentPatch);
            if (newItem)
                drawer.add(std::move(*newItem));
            // Recorded only now, so that a change that did not happen leaves no step behind.
            if (before)
                history.append(std::move(*before));
        }

        // Runs after the new values and state are in place but before the slot is offered, and
        // outside stateLock.
        if (adoption != nullptr && adoption->resetInstrument)
            adoptionHook();

        publication.offer(slot);
        // Set only once the slot has been handed over. From then on Unoffered must not mark it
        // retired.
        unoffered.offered = true;
    }

    if (adoption != nullptr)
    {
        if (adoption->resetHistory)
            history.reset();
        if (adoption->masterTrim)
        {
            // If a trim drag was open, its gesture is ended by the deferred object on the way out,
            // so the new trim is still written within it.
            if (session.interrupt())
                gestures.endMasterTrim = true;
            session.set(*adoption->masterTrim);
        }
    }
    return {Result::success, {}, soundChoiceGeneration.load()};
}

ColdControlState::Adoption ColdControlState::adoptionOf(const Snapshot& snapshot)
{
    // Lists every control, changed or not, so that adopting the snapshot fixes the complete set of
    // values. Callers adjust the message, slots and reset flags afterwards.
    Adoption a;
    a.values.reserve(control::numberCount);
    for (std::size_t n = 0; n < control::numberCount; ++n)
        a.values.push_back({control::rowOfNumber(n)->id, ControlHistory::value(snapshot, n)});
    a.interruptedMessage = recallInterrupted;
    a.savedSoundIndex = snapshot.savedSoundIndex;
    return a;
}

void ColdControlState::collect()
{
    // Takes only stateLock, so it does not wait for a long operation to finish.
    std::lock_guard lock(stateLock);
    publication.collect();
}

// ------------------------------------------------------------------------------------------------
// UI edits

std::uint64_t ColdControlState::beginUiEdit()
{
    std::lock_guard operation(operationLock);
    DeferredGestureEnds gestures(*this);
    Snapshot base;
    {
        std::lock_guard lock(stateLock);
        // The base is what cancelUiEdit later writes back and what the undo step starts from. It
        // is taken before the previous edit is closed and before the new one has changed anything.
        base = editStateLocked();
    }
    gestures.mask = history.closeEdit();
    // The returned id must accompany each preview, commit or cancel. The gestures of a previous
    // edit end as this method returns, when the new edit is already open.
    return history.begin(std::move(base));
}

bool ColdControlState::isUiEditCurrent(std::uint64_t id) const
{
    std::lock_guard operation(operationLock);
    return history.isCurrent(id);
}

std::optional<std::uint64_t> ColdControlState::openUiEdit() const
{
    std::lock_guard operation(operationLock);
    return history.openEdit();
}

bool ColdControlState::previewUiParameter(std::uint64_t id, const char* parameterId, float value)
{
    if (!std::isfinite(value))
        return false;
    std::lock_guard operation(operationLock);
    const auto number = ControlHistory::parameterIndex(parameterId);
    if (!number || controls[*number].parameter == nullptr || !history.isCurrent(id))
        return false;
    auto& p = *controls[*number].parameter;
    // touch answers true the first time this edit meets the control, so a drag of many previews
    // opens one gesture. It ends when the edit is committed, cancelled or superseded.
    if (history.touch(*number))
        p.beginChangeGesture();
    // A listener of the gesture or of the write may open or close edits; the edit is re-checked.
    if (history.isCurrent(id))
        writes.write(p, value);
    // Checked again after the write, so that false tells the caller to stop the drag when a
    // listener has replaced the edit.
    return history.isCurrent(id);
}

bool ColdControlState::editUiSketch(std::uint64_t id, Sketch sketch)
{
    std::lock_guard operation(operationLock);
    if (!history.isCurrent(id))
        return false;
    auto next = patch();
    next.sketch = sketch;
    // Publishing closes the open UI edit, this one included, and records the sketch as an undo
    // step of its own.
    const auto result = publish(std::move(next), 0, true);
    if (result.code != Result::success)
    {
        setStatus(result.message);
        return false;
    }
    return true;
}

void ColdControlState::edit(Sketch sketch)
{
    std::lock_guard operation(operationLock);
    auto next = patch();
    next.sketch = sketch;
    // Needs no open edit, and ends one if there is one. A refusal is only visible in the status
    // line.
    if (const auto result = publish(std::move(next), 0, true); result.code != Result::success)
        setStatus(result.message);
}

void ColdControlState::commitUiEdit(std::uint64_t id)
{
    std::lock_guard operation(operationLock);
    DeferredGestureEnds gestures(*this);
    Snapshot now;
    {
        std::lock_guard lock(stateLock);
        // The end state for the undo step, read while the edit is still open. The history already
        // has the matching base from beginUiEdit.
        now = editStateLocked();
    }
    gestures.mask = history.commit(id, now);
}

void ColdControlState::cancelUiEdit(std::uint64_t id)
{
    std::lock_guard operation(operationLock);
    DeferredGestureEnds gestures(*this);
    auto taken = history.cancel(id);
    if (!taken)
        return;
    // The gestures stay open until this method returns, so the restoring writes below still belong
    // to the drag the host saw begin.
    gestures.mask = taken->touched;
    const auto editId = history.currentEditId();
    // A listener may start or close an edit during a write, and the loop stops then so as not to
    // overwrite newer values. For a control dragged from 0.2 to 0.6, 0.2 is written back; one that
    // already returned to 0.2 gets only the end of its gesture.
    for (std::size_t n = 0; n < control::numberCount && history.currentEditId() == editId; ++n)
    {
        if (!taken->touched.test(n) || controls[n].parameter == nullptr)
            continue;
        const float base = ControlHistory::value(taken->base, n);
        if (ControlHistory::differs(valueOf(n), base))
            writes.write(*controls[n].parameter, base);
    }
}

// ------------------------------------------------------------------------------------------------
// Session edits

std::uint64_t ColdControlState::beginSessionEdit()
{
    // Session edits change the master trim, which has its own ids and gestures. Undo, redo and A/B
    // switches carry no trim in their adoption and so leave it alone.
    std::lock_guard operation(operationLock);
    return session.begin();
}

bool ColdControlState::isSessionEditCurrent(std::uint64_t id) const
{
    std::lock_guard operation(operationLock);
    return session.isCurrent(id);
}

bool ColdControlState::previewSessionValue(std::uint64_t id, float value)
{
    std::lock_guard operation(operationLock);
    return session.preview(id, value);
}

void ColdControlState::commitSessionEdit(std::uint64_t id)
{
    std::lock_guard operation(operationLock);
    session.commit(id);
}

void ColdControlState::cancelSessionEdit(std::uint64_t id)
{
    std::lock_guard operation(operationLock);
    session.cancel(id);
}

// ------------------------------------------------------------------------------------------------
// Undo history

bool ColdControlState::canUndo() const
{
    std::lock_guard operation(operationLock);
    return history.canUndo();
}

bool ColdControlState::canRedo() const
{
    std::lock_guard operation(operationLock);
    return history.canRedo();
}

control::Result ColdControlState::applyEditState(const Snapshot& snapshot)
{
    const auto adoption = adoptionOf(snapshot);
    // Recording is off because undo and redo move through existing steps. A new step here would
    // cut across the one being applied.
    return publishImpl(snapshot.patch, 0, false, &adoption);
}

void ColdControlState::undo()
{
    std::lock_guard operation(operationLock);
    // An unfinished drag is taken back first, and then the step before it is undone in the same
    // call.
    if (history.isOpen())
        cancelUiEdit(history.currentEditId());
    if (!history.canUndo())
        return;
    // Raised before the state is applied, so that a waiting import or staged drawer choice goes
    // stale even if the undo itself is refused.
    ++soundChoiceGeneration;
    Snapshot now;
    {
        std::lock_guard lock(stateLock);
        now = editStateLocked();
    }
    if (const auto step = history.currentStep())
    {
        // Applying the step writes parameters, and a listener may record something new meanwhile.
        // A changed revision shows that, and the position in the history is then left alone.
        const auto revision = history.revisionNumber();
        const auto result = applyEditState(step->before);
        if (result.code != Result::success)
        {
            setStatus(result.message);
            return;
        }
        if (history.revisionNumber() == revision)
        {
            // Redo needs the state being left. After an edit from A to B, undo stores B here and
            // applies A, and redo then applies B.
            step->after = std::move(now);
            history.stepBack();
            return;
        }
    }
    setStatus(undoInterrupted);
}

void ColdControlState::redo()
{
    std::lock_guard operation(operationLock);
    if (history.isOpen())
        cancelUiEdit(history.currentEditId());
    if (!history.canRedo())
        return;
    ++soundChoiceGeneration;
    // A step can be redone only if it holds its after state, which undo fills in.
    if (const auto step = history.nextStep(); step != nullptr && step->after)
    {
        const auto revision = history.revisionNumber();
        const auto result = applyEditState(*step->after);
        if (result.code != Result::success)
        {
            setStatus(result.message);
            return;
        }
        // As in undo, the position moves only if nothing else changed the history during the
        // writes.
        if (history.revisionNumber() == revision)
        {
            history.stepForward();
            return;
        }
    }
    setStatus(redoInterrupted);
}

// ------------------------------------------------------------------------------------------------
// Ready-made sounds and the read model

std::size_t ColdControlState::firstSavedPosition()
{
    return SavedSounds::firstPosition();
}

void ColdControlState::addSoundPresets(const std::vector<presets::SoundPreset>& list)
{
    // Decoding runs outside the operation lock, so that many presets do not hold up other operations.
    SavedSounds::Identities known;
    {
        std::lock_guard lock(stateLock);
        known = savedSounds.identities();
    }
    // Runs with no lock held. The callback takes stateLock for each question it asks, so holding
    // that lock around this call would lock it twice.
    auto merged = SavedSounds::decode(list, known,
                                      [this](std::size_t k, const presets::SoundPreset& preset)
                                      {
                                          std::lock_guard lock(stateLock);
                                          return savedSounds.holds(k, preset);
                                      });
    if (merged.empty())
        return;

    std::lock_guard operation(operationLock);
    std::lock_guard lock(stateLock);
    // heldCopies lets the merge reuse audio the drawer or the saved list already holds. Its lookup
    // takes no lock of its own and relies on the stateLock held here.
    savedSounds.merge(merged, heldCopies());
}

control::Result ColdControlState::readSavedSound(std::size_t position)
{
    std::optional<presets::SoundPreset> listed;
    {
        std::lock_guard lock(stateLock);
        listed = savedSounds.unread(position);
    }
    // Nothing left to read counts as success, so loadFactoryPreset can call this for any position.
    if (!listed)
        return {};
    state::Prepared sound;
    // Reading and decoding happen outside stateLock, so the getters that need only that lock are
    // not held up by the disk.
    const auto bytes = presets::UserPresets::readState(*listed);
    if (!bytes || !state::prepare(bytes->getData(), bytes->getSize(), sound, nullptr).succeeded())
    {
        setStatus(presets::UserPresets::unreadable);
        return {Result::unavailable, presets::UserPresets::unreadable, 0};
    }

    std::lock_guard operation(operationLock);
    std::lock_guard lock(stateLock);
    // The list may have changed while the lock was released, so the position is checked again
    // before the decoded sound is stored under it.
    if (position >= savedSounds.endPosition())
        return {Result::refused, presetUnavailable, 0};
    savedSounds.keepRead(position, *listed, std::move(sound), heldCopies());
    return {};
}

std::vector<presets::SoundPreset> ColdControlState::soundPresets() const
{
    std::lock_guard lock(stateLock);
    return savedSounds.listing();
}

control::Result ColdControlState::loadFactoryPreset(std::size_t position)
{
    std::lock_guard operation(operationLock);
    // Called before stateLock is taken, since it takes that lock itself. On failure the current
    // sound stays.
    if (const auto read = readSavedSound(position); !read.succeeded())
        return read;
    Snapshot saved;
    juce::String name;
    {
        std::lock_guard lock(stateLock);
        if (position >= savedSounds.endPosition())
            return {Result::refused, presetUnavailable, 0};
        // Positions with a saved entry use its decoded snapshot. The others index the factory
        // table and are built from the drawer source that the table names.
        if (const auto* entry = savedSounds.at(position))
        {
            if (!entry->snapshot)
                return {Result::unavailable, presets::UserPresets::unreadable, 0};
            saved = *entry->snapshot;
            name = entry->name;
        }
        else
        {
            const auto* item = drawer.at(presets::factory[position].drawerSource);
            saved = startingPointSound(position, item != nullptr ? item->source : nullptr);
            name = juce::String(std::string(presets::factory[position].description));
        }
    }
    // publishImpl raises the counter too, but only after its checks. Raising it here makes waiting
    // imports stale even when the preset is refused.
    ++soundChoiceGeneration;
    auto adoption = adoptionOf(saved);
    adoption.resetInstrument = true;
    // A saved sound's source may be an import the drawer does not hold yet.
    adoption.addToDrawer = position >= firstSavedPosition();
    // The adoption already holds its own copy of the values, so the patch can be moved out of the
    // snapshot now.
    const auto result = publishImpl(std::move(saved.patch), 0, true, &adoption);
    setStatus(result.code == Result::success ? name : result.message);
    return result;
}

std::int32_t ColdControlState::presetIndexLocked(const Snapshot& s) const
{
    // Starting points are tried before saved sounds, so a sound that matches both is reported as
    // the starting point. A negative result means no match.
    if (const auto position = startingPointOf(s, drawer); position >= 0)
        return position;
    return savedSounds.match(s);
}

juce::String ColdControlState::labelLocked(const Snapshot& s) const
{
    const auto match = presetIndexLocked(s);
    // An exact match gives the plain name. Otherwise the last loaded preset is named with a star:
    // after loading Abc and moving one control, the label reads Abc*. With no valid index it is
    // Custom sound.
    const auto index = match >= 0 ? match : s.savedSoundIndex;
    if (index < 0 || static_cast<std::size_t>(index) >= savedSounds.endPosition())
        return "Custom sound";
    const auto position = static_cast<std::size_t>(index);
    const auto* saved = savedSounds.at(position);
    const auto name =
        saved != nullptr ? saved->name : juce::String(std::string(presets::factory[position].name));
    return match >= 0 ? name : name + "*";
}

std::int32_t ColdControlState::factoryPresetIndex() const
{
    std::lock_guard lock(stateLock);
    // Goes by what the sound is now, so it turns negative as soon as an edit makes the sound
    // differ from the presets.
    return presetIndexLocked(editStateLocked());
}

std::int32_t ColdControlState::browsePresetIndex() const
{
    std::lock_guard lock(stateLock);
    if (const auto match = presetIndexLocked(editStateLocked()); match >= 0)
        return match;
    // Falls back to the preset loaded last, so browsing can go on from there after an edit. The
    // index is checked against the present end of the list, and -1 means there is no position.
    return savedSoundIndex >= 0 && static_cast<std::size_t>(savedSoundIndex) < savedSounds.endPosition()
               ? savedSoundIndex
               : -1;
}

control::Observation ColdControlState::observe() const
{
    // operationLock covers the history and keeps a change on another thread from being seen
    // halfway. stateLock covers the patch and status.
    std::lock_guard operation(operationLock);
    std::lock_guard lock(stateLock);
    control::Observation o;
    o.snapshot = editStateLocked();
    o.label = labelLocked(o.snapshot);
    o.status = statusLine;
    o.statusReports = statusReports;
    o.canUndo = history.canUndo();
    o.canRedo = history.canRedo();
    return o;
}

std::vector<std::string> ColdControlState::drawerNames() const
{
    std::lock_guard lock(stateLock);
    return drawer.names();
}

std::shared_ptr<const Source> ColdControlState::heldCopy(const Source& candidate) const
{
    // The drawer is asked first, then the saved sounds. The caller must hold stateLock. Sharing
    // one object for equal audio also lets the pointer comparisons elsewhere see it as the same
    // source.
    if (auto held = drawer.heldCopy(candidate))
        return held;
    return savedSounds.heldCopy(candidate);
}

SavedSounds::HeldCopy ColdControlState::heldCopies() const
{
    return [this](const Source& candidate) { return heldCopy(candidate); };
}

control::Result ColdControlState::selectDrawerSource(int n)
{
    std::lock_guard operation(operationLock);
    Patch next;
    DrawerItem item;
    Adoption adoption;
    {
        std::lock_guard lock(stateLock);
        next = currentPatch;
        const auto* chosen = drawer.at(n);
        if (chosen == nullptr)
            return {Result::refused, unavailableMessage, 0};
        item = *chosen;
        // Keeps the name of the loaded preset. Without this, publishImpl would overwrite
        // savedSoundIndex with the adoption's default.
        adoption.savedSoundIndex = savedSoundIndex;
    }
    item.playIn(next);

    adoption.values.reserve(sampleWindow.size() + 1);
    // Only the sample window goes back to its defaults. Controls not listed here keep their
    // values, as the adoption writes nothing else.
    for (const auto id : sampleWindow)
        adoption.values.push_back({sound::row(id).id, sound::row(id).defaultValue});
    // The loop has already listed sampleRoot with its default. This entry must follow it, so that
    // an item with root note 48 ends at 48 when the list is written in order.
    adoption.values.push_back({sound::row(sound::Id::sampleRoot).id, static_cast<float>(item.rootNote)});
    adoption.interruptedMessage = sourceRecallInterrupted;

    ++soundChoiceGeneration;
    return publishImpl(std::move(next), 0, true, &adoption);
}

std::uint64_t ColdControlState::beginImport()
{
    // The new generation is the import's token. Taking it makes earlier imports stale, so of two
    // started in a row only the later one can be committed. No lock is needed to raise the atomic
    // counter.
    return ++soundChoiceGeneration;
}

control::Result ColdControlState::commitImport(std::shared_ptr<const Source> source, std::uint64_t token)
{
    std::lock_guard operation(operationLock);
    Patch next = patch();
    next.source = source;
    next.drawerIndex = -1;
    // A stale token is refused inside publish. The sketch, root note and layers come from the
    // patch as it is now, not as it was when the import began.
    auto result = publish(std::move(next), token, true);
    if (result.succeeded())
    {
        std::lock_guard lock(stateLock);
        // A plain publish does not add to the drawer, so it is done here, and only after success.
        // The root note is the one the new sound was published with.
        drawer.add(DrawerItem{std::move(source), currentPatch.rootNote, -1, currentPatch.fixedPitch});
    }
    return result;
}

int ColdControlState::nextRummageIndex()
{
    std::lock_guard lock(stateLock);
    return drawer.nextRummage(currentPatch.source);
}

std::optional<std::uint64_t> ColdControlState::stageRummage()
{
    std::lock_guard operation(operationLock);
    return stageDrawerSource(nextRummageIndex());
}

std::optional<std::uint64_t> ColdControlState::stageDrawerSource(int n)
{
    std::lock_guard operation(operationLock);
    {
        std::lock_guard lock(stateLock);
        // A missing item, or one whose source is already playing, is not staged, and the caller
        // gets no token.
        if (const auto* item = drawer.at(n); item == nullptr || item->source == currentPatch.source)
            return std::nullopt;
    }
    // Staging counts as a sound choice but does not change the sound yet. If the token is 12 and
    // an import then begins, the counter becomes 13 and revealing 12 is refused.
    const auto token = ++soundChoiceGeneration;
    stagedToken = token;
    stagedIndex = n;
    choiceStaged = true;
    return token;
}

bool ColdControlState::drawerChoiceCurrent(std::uint64_t token) const
{
    std::lock_guard operation(operationLock);
    // The token must be that of the latest staging, not yet used or cancelled, and no other sound
    // choice may have come after it.
    return choiceStaged && token == stagedToken && token == soundChoiceGeneration.load();
}

void ColdControlState::cancelDrawerChoice(std::uint64_t token)
{
    std::lock_guard operation(operationLock);
    // A token from an earlier staging does nothing here, so a late cancel cannot remove a newer
    // choice.
    if (!choiceStaged || token != stagedToken)
        return;
    // Cancelling makes the token stale, so that a reveal still on its way is refused.
    if (token == soundChoiceGeneration.load())
        ++soundChoiceGeneration;
    choiceStaged = false;
}

control::Result ColdControlState::revealDrawerChoice(std::uint64_t token)
{
    std::lock_guard operation(operationLock);
    if (!drawerChoiceCurrent(token))
        return {Result::superseded, drawerChoiceCancelled, 0};
    // Cleared before the selection, so a token works once even if the selection is then refused.
    // randomizeSound also refuses while this flag is set.
    choiceStaged = false;
    const auto result = selectDrawerSource(stagedIndex);
    // A success carries an empty message, so this also clears an older status line.
    setStatus(result.message);
    return result;
}

// ------------------------------------------------------------------------------------------------
// Region requests

SampleParameters ColdControlState::requestedSampleLocked() const
{
    sound::Values values{};
    // Relies on the sound controls having consecutive numbers, in the order of sound::Id, from
    // firstSoundNumber on.
    for (std::size_t i = 0; i < sound::count; ++i)
        values[i] = valueOf(control::firstSoundNumber + i);
    SampleParameters w = sampleParametersFrom(values);
    // Done here so that the request and the later check of its result see the same adjusted
    // window. If only one of them widened it, a very short window would never compare equal.
    if (currentPatch.source != nullptr)
        SampleWindow::widenToTwoFrames(w.sampleStart, w.sampleEnd, currentPatch.source->frames());
    return w;
}

std::optional<ColdControlState::RegionRequest> ColdControlState::regionRequest() const
{
    std::lock_guard operation(operationLock);
    std::lock_guard lock(stateLock);
    const SampleParameters w = requestedSampleLocked();
    // With live regions and flex both off there is normally nothing to prepare. A leftover flex
    // bank still yields a request, which bypassFlex can use to remove it.
    if (!w.sampleFlex && !liveRegions.load() && currentPatch.flexBank == nullptr)
        return std::nullopt;
    // Equal field for field, and a NaN never equal: the sound already holds what the window needs.
    if (currentPatch.preparedFor.has_value() && *currentPatch.preparedFor == w)
        return std::nullopt;
    // Carries the source, window and generation that the result is later checked against, together
    // with the prepared data the patch holds now.
    return RegionRequest{currentPatch.source, w, soundChoiceGeneration.load(), currentPatch.preparedRegion,
                         currentPatch.flexBank};
}

bool ColdControlState::requestCurrentLocked(const RegionRequest& r) const
{
    // Any source change, sound choice or sample setting changed during preparation makes the
    // request stale, and its result is then dropped instead of being put under the wrong sound.
    return r.source != nullptr && r.source == currentPatch.source &&
           r.generation == soundChoiceGeneration.load() && r.window == requestedSampleLocked();
}

bool ColdControlState::republishLocked(Patch next)
{
    publication.collect();
    // Publishes prepared data only: no undo step, no parameter writes and no new generation.
    // currentPatch changes only once the publication has accepted the patch, so a false result
    // leaves both sides on the old one.
    if (!publication.publish(next))
        return false;
    currentPatch = std::move(next);
    return true;
}

bool ColdControlState::bypassFlex(const RegionRequest& r)
{
    std::lock_guard operation(operationLock);
    std::lock_guard lock(stateLock);
    // Applies only when flex has been switched off while its bank is still in the patch, and only
    // if the request is still current.
    if (r.window.sampleFlex || currentPatch.flexBank == nullptr || !requestCurrentLocked(r))
        return false;
    Patch next = currentPatch;
    next.flexBank.reset();
    // Without live regions the cut region has no further use either, so the patch returns to plain
    // playback of the source.
    if (!liveRegions.load())
    {
        next.activeRegion.reset();
        next.preparedRegion.reset();
        next.preparedFor.reset();
    }
    else if (next.preparedFor.has_value())
    {
        // The region is kept. Clearing the flag makes preparedFor equal the current window if
        // nothing else differs, so regionRequest does not ask for the same region again.
        next.preparedFor->sampleFlex = false;
    }
    return republishLocked(std::move(next));
}

bool ColdControlState::commitRegion(const RegionRequest& r,
                                    std::shared_ptr<const PreparedSampleRegion> region,
                                    std::shared_ptr<const PreparedFlexBank> flex)
{
    std::lock_guard operation(operationLock);
    std::lock_guard lock(stateLock);
    // Live regions may have been switched off during preparation. If flex is not wanted and no
    // bank is left, the result has no use.
    if (!liveRegions.load() && !r.window.sampleFlex && currentPatch.flexBank == nullptr)
        return false;
    if (!requestCurrentLocked(r))
        return false;

    // Comes after the staleness check, so the data is measured against a request that still
    // describes the current sound.
    if (!preparedDataFits(r, currentPatch.rootNote, region.get(), flex.get()))
        return false;

    Patch next = currentPatch;
    next.flexBank = r.window.sampleFlex ? std::move(flex) : nullptr;
    // Must come before the move below, which empties region. The region plays only if sampleRegion
    // is on, but preparedRegion keeps it in either case.
    next.activeRegion = r.window.sampleRegion ? region : nullptr;
    next.preparedRegion = std::move(region);
    next.preparedFor = r.window;
    return republishLocked(std::move(next));
}

void ColdControlState::setLiveRegions(bool on)
{
    // Changes only the flag. Data already in the patch stays until a later region request,
    // snapshot or source change deals with it.
    liveRegions.store(on);
}

// ------------------------------------------------------------------------------------------------
// Ready-made sketches and the randomised sound

void ColdControlState::newDrawing(bool fresh)
{
    std::lock_guard operation(operationLock);
    std::uint32_t seed = 0;
    try
    {
        // The constructor and the draw can both throw if the device cannot be read. The current
        // sketch then stays and the status line says so.
        std::random_device device("/dev/urandom");
        seed = device();
    }
    catch (const std::exception&)
    {
        setStatus(sketchRandomFailed);
        return;
    }
    // Replaces a drawn 0 by 1, so the generators are always given a non-zero seed.
    seed = seed == 0 ? 1u : seed;
    if (fresh)
    {
        applyDrawing({drawings::procedural(seed), drawings::Deck::freshName, false});
        return;
    }
    std::int32_t object = -1;
    {
        std::lock_guard lock(stateLock);
        object = currentPatch.drawerIndex;
        // Imports have a negative drawerIndex, so the source's own objectIndex is tried next. If
        // that is negative too, the deck is asked without a particular object.
        if (object < 0)
            object = currentPatch.source != nullptr ? currentPatch.source->objectIndex : -1;
    }
    applyDrawing(deck.next(seed, object));
}

void ColdControlState::chooseDrawing(std::size_t n)
{
    // A number without a ready-made sketch leaves the current one in place.
    if (const auto generated = readyMadeSketch(n))
        applyDrawing(*generated);
}

void ColdControlState::applyDrawing(const drawings::Generated& generated)
{
    std::lock_guard operation(operationLock);
    auto sketch = generated.sketch;
    // Pictures keep their drawn shape. Other sketches are fitted to the scale the control is set
    // to at this moment, and changing the scale later does not bring them back here.
    if (!generated.picture)
        drawings::snapToScale(sketch, static_cast<int>(valueOf(control::number(control::Id::scale))));
    auto next = patch();
    next.sketch = sketch;
    const auto result = publish(std::move(next), 0, true);
    setStatus(result.succeeded() ? "Sketch: " + juce::String(std::string(generated.name)) + "."
                                 : result.message);
}

control::Result ColdControlState::randomizeSound(std::uint64_t seed)
{
    std::lock_guard operation(operationLock);
    // abBusy is set only while switchAb holds operationLock, so this is met by a call nested
    // inside a switch, such as one from a host listener. AbRequest tries again on this answer.
    if (abBusy)
        return {Result::busy, abStillBusy, 0};
    Snapshot now;
    {
        std::lock_guard lock(stateLock);
        // A staged choice is waiting for its reveal. Raising the generation below would make it
        // stale, so the random sound gives way.
        if (choiceStaged)
            return {Result::superseded, choiceWaiting, 0};
        now = editStateLocked();
        // Changes the snapshot copy only, so nothing is heard until the publication succeeds. If
        // the drawer offers no item for this seed, the current source stays.
        if (const auto* item = drawer.builtinFor(seed))
            item->playIn(now.patch);
    }
    now.patch.waveLayer = true;

    randomize::Values values{};
    // The draw starts from the present values and covers the first values.size() controls. Those
    // with higher numbers keep what the snapshot holds.
    for (std::size_t n = 0; n < values.size(); ++n)
        values[n] = ControlHistory::value(now, n);
    values = randomize::draw(seed, values);
    for (std::size_t n = 0; n < values.size(); ++n)
        ControlHistory::setValue(now, n, values[n]);

    ++soundChoiceGeneration;
    const auto adoption = adoptionOf(now);
    // The source, wave layer and all the values form one recorded change, so a single Undo brings
    // back the earlier sound.
    const auto result = publishImpl(std::move(now.patch), 0, true, &adoption);
    if (!result.succeeded())
        setStatus(result.message);
    return result;
}

void ColdControlState::setRegionReadiness(std::function<RegionReadiness()> readiness)
{
    std::lock_guard operation(operationLock);
    regionReadiness = std::move(readiness);
}

void ColdControlState::awaitRegionSettled()
{
    using Clock = std::chrono::steady_clock;
    // The audio thread never waits, and a writer must not hold the audio thread's adoption meanwhile.
    if (!liveRegions.load() || ovk::rt::AudioThreadScope::isAudioThread() ||
        publication.epoch.heldByCurrentThread())
        return;
    std::function<RegionReadiness()> readiness;
    {
        // The function is copied so that operationLock is free during the wait. commitRegion needs
        // that lock, and holding it here would keep the awaited region from arriving. A caller
        // should not hold it either, for the same reason.
        std::lock_guard operation(operationLock);
        readiness = regionReadiness;
    }
    if (!readiness)
        return;
    const auto deadline = Clock::now() + std::chrono::milliseconds(250);
    // Returns without sleeping when nothing is being prepared.
    if (readiness() != RegionReadiness::preparing)
        return;
    // Asks about every half millisecond, for roughly 250 ms at most. Running out of time is not
    // reported; the caller simply carries on.
    while (Clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        if (readiness() != RegionReadiness::preparing)
            return;
    }
}

// ------------------------------------------------------------------------------------------------
// Whole-state application

ColdControlState::SaveCapture ColdControlState::captureForSave() const
{
    // Held throughout, so the trim, both slots and the active side come from between two
    // operations and not from the middle of a switch or load.
    std::lock_guard operation(operationLock);
    const float trimValue = session.stored();
    std::lock_guard lock(stateLock);
    return {editStateLocked(), otherSlot, bActive, sound::legalValue(session::masterTrim, trimValue)};
}

control::Result ColdControlState::applyPrepared(state::Prepared prepared, std::optional<float> masterTrim)
{
    // The slots are given but empty, so opening a single sound also clears the other A/B slot.
    return applyPreparedWith(std::move(prepared), Adoption::Slots{}, masterTrim);
}

control::Result ColdControlState::applyPreparedPair(state::Prepared current, state::Prepared other, bool b,
                                                    std::optional<float> masterTrim)
{
    // applyPreparedWith reads the other slot's audio without a test of its own, so a missing
    // source must be turned away here.
    if (other.patch.source == nullptr)
        return state::cannotOpen();
    return applyPreparedWith(std::move(current), Adoption::Slots{std::move(other), b}, masterTrim);
}

control::Result ColdControlState::applyPreparedWith(state::Prepared prepared, Adoption::Slots slots,
                                                    std::optional<float> masterTrim)
{
    if (prepared.patch.source == nullptr)
        return state::cannotOpen();
    // The trim belongs to the same change as the sound: the caller's epoch section keeps the audio
    // thread from seeing one without the other.
    if (masterTrim && !publication.epoch.heldByCurrentThread())
        return {Result::busy, busyMessage, 0};

    std::lock_guard operation(operationLock);
    {
        // Equal audio exists once: the drawer's copy, or the adopted sound's for the other slot.
        std::lock_guard lock(stateLock);
        // Replaced before anything compares or publishes the source, so that reopening a sound
        // already in the drawer does not keep its audio in memory twice.
        if (auto held = heldCopy(*prepared.patch.source))
            prepared.patch.source = std::move(held);
        // Worked out again from the lists as they are now, since positions in the saved list can
        // differ from when the sound was stored.
        prepared.savedSoundIndex = presetIndexLocked(prepared);
        if (slots.other)
        {
            auto& other = *slots.other;
            // Compared with the first sound after that one may have been swapped for a held copy,
            // so a pair with equal audio ends up sharing a single object.
            if (sameAudio(*other.patch.source, *prepared.patch.source))
                other.patch.source = prepared.patch.source;
            else if (auto held = heldCopy(*other.patch.source))
                other.patch.source = std::move(held);
            other.savedSoundIndex = presetIndexLocked(other);
        }
    }

    // Built only now because it copies savedSoundIndex, which was set just above.
    auto adoption = adoptionOf(prepared);
    adoption.resetInstrument = true;
    adoption.addToDrawer = true;
    // The old steps belong to the replaced state, so they are dropped once the new one is in
    // place. If the change is refused, they stay.
    adoption.resetHistory = true;
    adoption.masterTrim = masterTrim;
    adoption.slots = std::move(slots);
    const auto result = publishImpl(std::move(prepared.patch), 0, false, &adoption);
    if (!result.succeeded())
        return result;
    return {Result::success, openedMessage, 0};
}

void ColdControlState::resetPatch()
{
    std::lock_guard operation(operationLock);
    if (loadFactoryPreset(0).succeeded())
    {
        // loadFactoryPreset has just recorded a step, which this removes together with the rest.
        // If loading fails, the history is kept.
        history.reset();
        setStatus(resetMessage);
    }
}

// ------------------------------------------------------------------------------------------------
// A/B slots

std::uint16_t ColdControlState::abState() const
{
    std::lock_guard lock(stateLock);
    // Bit 0 tells whether B is active and bit 8 whether the other slot is filled: B active with a
    // filled slot gives 0x101, and A active with an empty one gives 0.
    return static_cast<std::uint16_t>((bActive ? 0x1 : 0) | (otherSlot ? 0x100 : 0));
}

bool ColdControlState::abBlocked() const
{
    // Busy while a switch is running or while any writer is inside an epoch section, as during a
    // publication or a state load.
    return abBusy || AdoptionEpoch::writers(publication.epoch.load()) != 0;
}

control::Result ColdControlState::switchAb()
{
    std::lock_guard operation(operationLock);
    if (abBlocked())
        return {Result::busy, busyMessage, 0};
    abBusy = true;
    // Clears the flag on every way out, including an exception. It is declared after the lock
    // guard, so the flag is cleared before the lock is released.
    const struct Idle
    {
        bool& busy;
        ~Idle() { busy = false; }
    } idle{abBusy};

    // An unfinished drag becomes an undo step of the sound it belongs to.
    if (const auto open = history.openEdit())
        commitUiEdit(*open);

    Snapshot current, target;
    bool b = false;
    {
        std::lock_guard lock(stateLock);
        current = editStateLocked();
        b = bActive;
        // With an empty other slot the first switch stays on the same sound, and both sides then
        // hold it. They differ once one of them is edited.
        target = otherSlot ? *otherSlot : current;
    }
    auto adoption = adoptionOf(target);
    adoption.resetHistory = true;
    adoption.interruptedMessage = switchInterrupted;
    // The sound being left goes into the other slot and the active side flips. publishImpl
    // installs both only if the target's values were written without interruption, so a failed
    // switch keeps the pair.
    adoption.slots = Adoption::Slots{std::move(current), !b};
    return publishImpl(std::move(target.patch), 0, false, &adoption);
}

control::Result ColdControlState::copyAb()
{
    std::lock_guard operation(operationLock);
    if (abBlocked())
        return {Result::busy, busyMessage, 0};
    std::lock_guard lock(stateLock);
    // Copies the current sound over the other slot. The active side, the playing patch and the
    // undo history do not change, so nothing needs to be published.
    otherSlot = editStateLocked();
    return {};
}
} // namespace pomwick

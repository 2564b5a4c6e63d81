/*
 * Turns the control state into bytes and back, for the host and for patch files. Loading goes
 * through restore to adopt, which reads and checks the blob and applies it only when nothing was
 * refused. restore does not announce the change itself: its callers here follow a success with
 * adopted(). Saving goes through encode, which can return a failure and still leave bytes worth
 * writing.
 */
#include "pomwick/core/StateFiles.h"

#include "ovk/files/AtomicFileWriter.h"
#include "ovk/files/InputFile.h"
#include "pomwick/model/ParameterTables.h"
#include "pomwick/state/StateBlob.h"
#include "pomwick/state/StoredSound.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace pomwick
{
namespace
{
using control::Result;

constexpr const char* patchExtension = ".pomwicktumblet";
constexpr const char* onlyCurrentSaved =
    "Only the current sound was saved: the two A/B sounds are too large to save together.";
constexpr const char* patchTooLarge = "This patch is too large to save. Choose a shorter sound.";
constexpr const char* savingFailed = "Saving failed. Choose a writable folder and try again.";
constexpr const char* patchSaved = "Sketch saved with its sound.";
constexpr const char* openingFailed = "Opening failed. Check that the patch is available and try again.";
constexpr const char* readingFailed = "Reading failed. Check that the patch is available and try again.";
constexpr const char* patchCannotOpen =
    "This patch file could not be opened. Your current sound is unchanged.";
constexpr const char* patchLargerThanLimit = "This patch is larger than 16 MiB. Choose another patch.";
constexpr const char* needsDynamicsProfile =
    "This sound needs the native dynamics profile. Open Velmora Rack192.";
constexpr const char* needsTwoSaturationProfile =
    "This sound needs the fixed-latency two-saturation profile. Open the Tessaly Rack preview.";
} // namespace

StateFiles::StateFiles(ColdControlState& c, PatchPublication& p, const FxRenderContext& fx,
                       std::atomic<std::uint64_t>& generation)
    : control(c),
      publication(p),
      profile(fx),
      stateGeneration(generation)
{
}

// Runs once adopt has returned, so the epoch section is already closed when the wait for the
// region begins.
void StateFiles::adopted()
{
    ++stateGeneration;
    control.awaitRegionSettled();
}

void StateFiles::restoreFromHost(const void* data, std::size_t size)
{
    auto result = restore(data, size, true);
    if (result.succeeded())
        adopted();
    else if (const auto kept = keepRefusedState(data, size); kept.isNotEmpty())
        result.message << " The session it could not open was kept as \"" << kept << "\".";
    // A success empties the text, so it tells of the latest host restore alone. It is taken after
    // the kept path has been added.
    lastHostRefusal = result.succeeded() ? juce::String() : result.message;
    control.report(result);
}

control::Result StateFiles::encode(juce::MemoryBlock& out, bool withSession)
{
    // Both sounds, the active slot and the trim come from one capture, so they belong together.
    const auto capture = control.captureForSave();
    std::optional<float> trim;
    // A trim within 0.0001 of zero is left out. adopt reads a missing trim as 0, so 0.00005 comes
    // back as 0.
    if (withSession && std::abs(capture.masterTrim) > 0.0001f)
        trim = capture.masterTrim;
    const auto result = state::encodeForSave(capture.current, capture.other ? &*capture.other : nullptr,
                                             capture.bActive, trim, out);
    if (result.succeeded())
        return result;
    // `out` still holds the current sound here, so a caller must not throw the bytes away because
    // of the failed result.
    const Result onlyCurrent{Result::tooLarge, onlyCurrentSaved, 0};
    control.report(onlyCurrent);
    return onlyCurrent;
}

control::Result StateFiles::encodeSound(juce::MemoryBlock& out) const
{
    // Unlike encode, this reports nothing; the caller decides how to tell of a failure.
    return state::encodeForSave(control.captureForSave().current, nullptr, false, std::nullopt, out);
}

control::Result StateFiles::restore(const void* data, std::size_t size, bool fromHost)
{
    auto result = adopt(data, size, fromHost);
    // The readers speak of the sound a blob holds; a patch file is named as what the user opened.
    if (!fromHost && result.code == Result::cannotOpen)
        result.message = patchCannotOpen;
    return result;
}

control::Result StateFiles::adopt(const void* data, std::size_t size, bool fromHost)
{
    // Everything is read and checked before anything changes; the change itself is one epoch
    // section, so the audio thread never mixes the old sound with the new values.
    state::SessionView view;
    if (auto opened = state::openSession(data, size, view); !opened.succeeded())
        return opened;
    // Left empty for a patch file, so a trim found in the blob is not passed on. A host state
    // without one passes 0, not the trim of the session before.
    std::optional<float> trim;
    if (fromHost)
        trim = view.masterTrim.value_or(0.0f);

    if (state::isPairBlob(view.data, view.size))
    {
        state::PreparedPair pair;
        if (auto read = state::preparePair(view.data, view.size, pair); !read.succeeded())
            return read;
        // Both slots are checked, not just the active one, since a switch can bring up either.
        for (const auto* sound : {&pair.first, &pair.second})
            if (auto profileResult = checkProfile(*sound); !profileResult.succeeded())
                return profileResult;
        // Opened after the last check that can refuse the pair, and held until the apply call has
        // returned.
        AdoptionEpoch::Section section(publication.epoch);
        return control.applyPreparedPair(std::move(pair.first), std::move(pair.second), pair.bActive, trim);
    }

    state::Prepared prepared;
    const auto read = state::prepare(view.data, view.size, prepared, nullptr);
    if (!read.succeeded())
        return read;
    if (auto profileResult = checkProfile(prepared); !profileResult.succeeded())
        return profileResult;
    AdoptionEpoch::Section section(publication.epoch);
    return control.applyPrepared(std::move(prepared), trim);
}

// Refuses a sound that uses effects outside the processor's profile, before any of it is applied.
// An empty result means it may be adopted.
control::Result StateFiles::checkProfile(const ControlHistory::Snapshot& sound) const
{
    using sound::Id;
    const auto differs = [&](Id id)
    {
        const auto& row = sound::row(id);
        // Values with a step of 1 get the wider tolerance: 0.0005 away from the default still
        // counts as unchanged there, but as a difference for other steps.
        const float tolerance = row.step == 1.0f ? 0.001f : 0.0001f;
        // Written as a negated "within", so that a NaN counts as different.
        return !(std::abs(sound.sound[sound::index(id)] - row.defaultValue) <= tolerance);
    };
    constexpr Id dynamics[] = {Id::fxCompOn,       Id::fxCompThreshold, Id::fxCompRatio,  Id::fxCompAttack,
                               Id::fxCompRelease,  Id::fxCompKnee,      Id::fxCompMakeup, Id::fxCompMix,
                               Id::fxCompPosition, Id::fxLimitOn,       Id::fxLimitDrive, Id::fxLimitCeiling,
                               Id::fxLimitRelease};
    // The on switches are just two entries of the list: a changed ratio or ceiling refuses the
    // sound even with both effects off.
    if (!profile.nativeDynamicsProfile && std::any_of(std::begin(dynamics), std::end(dynamics), differs))
        return {Result::refused, needsDynamicsProfile, 0};
    if (!profile.twoSaturationProfile && sound.sound[sound::index(Id::fxSat2Present)] > 0.5f)
        return {Result::refused, needsTwoSaturationProfile, 0};
    return {};
}

juce::String StateFiles::keepRefusedState(const void* data, std::size_t size) const
{
    // A default-made file stands for no folder set, and there is nothing to keep of an empty
    // state.
    if (refusedStateFolder == juce::File() || data == nullptr || size == 0)
        return {};
    // The time is written with dots because Windows does not allow colons in file names.
    const auto name = "Refused session " + juce::Time::getCurrentTime().formatted("%Y-%m-%d %H.%M.%S");
    // A second refusal within the same second gets a name of its own instead of replacing the
    // first.
    const auto file = refusedStateFolder.getChildFile(name + patchExtension).getNonexistentSibling();
    // createDirectory also succeeds when the folder is already there.
    if (!refusedStateFolder.createDirectory() ||
        !ovk::files::AtomicFileWriter::replace(file, data, size).succeeded())
        return {};
    return file.getFullPathName();
}

control::Result StateFiles::savePatchFile(const juce::File& file)
{
    juce::MemoryBlock block;
    // A failure means the pair was left out, not that the block is empty, so saving goes on.
    const bool pairDropped = !encode(block, false).succeeded();
    Result result;
    // Tested before the file is touched, so an oversized sound leaves an existing file as it was.
    // The order of the branches also matters: a failed write must not be reported as a partly
    // saved pair.
    if (block.getSize() > state::maximumBlobSize)
        result = {Result::tooLarge, patchTooLarge, 0};
    else if (!ovk::files::AtomicFileWriter::replace(file, block.getData(), block.getSize()).succeeded())
        result = {Result::failed, savingFailed, 0};
    else if (pairDropped)
        // The file holds a sound, but not the pair the user sees: not a plain success.
        result = {Result::tooLarge, onlyCurrentSaved, 0};
    else
        result = {Result::success, patchSaved, 0};
    control.report(result);
    return result;
}

control::Result StateFiles::loadPatchFile(const juce::File& file)
{
    using Code = ovk::files::FileResult::Code;
    juce::MemoryBlock bytes;
    Result result;
    // The same limit as in savePatchFile, so a file written there is not refused here for its
    // size.
    switch (ovk::files::InputFile::read(file, static_cast<std::int64_t>(state::maximumBlobSize), bytes).code)
    {
    case Code::ok:
        result = restore(bytes.getData(), bytes.getSize(), false);
        // A refused blob has changed nothing, so the generation must not grow.
        if (result.succeeded())
            adopted();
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
    control.report(result);
    return result;
}
} // namespace pomwick

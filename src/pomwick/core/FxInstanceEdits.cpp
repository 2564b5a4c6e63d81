/*
 * Turns a request to add, duplicate, remove or move an effect instance into parameter writes
 * inside a UI edit. edit() first settles the family and the target slot, refusing before anything
 * is opened, then writes fields, layout, presence and generation, and either commits or puts the
 * old values back. previewMove() writes only the layout, within an edit its caller owns. Both read
 * the rack's state from the control parameters each time, so nothing about it is cached here, and
 * both hold an epoch section around their writes.
 */
#include "pomwick/core/FxInstanceEdits.h"

#include "pomwick/fx/Family.h"
#include "pomwick/fx/FieldMap.h"
#include "pomwick/fx/ModuleDescriptor.h"
#include "pomwick/model/ParameterTables.h"

#include <algorithm>
#include <array>

namespace pomwick
{
namespace
{
constexpr const char* selectIndependentModule = "Select an independent effect module first.";
constexpr const char* saturationNeedsProfile =
    "Independent saturation requires the fixed-latency two-unit profile. Open the Tessaly Rack preview.";
constexpr const char* bothSlotsInUse =
    "Both slots of this effect are in use. Remove one before adding another.";
constexpr const char* rackChanged = "The rack changed during this edit. Try again.";
// This is 2^24 - 1. A float holds each whole number up to 2^24 exactly, but 2^24 + 1 rounds back,
// so a counter running past that point would stop changing.
constexpr float lastGeneration = 16777215.0f;

// The seven layout parameters in the order they are written.
constexpr std::array<sound::Id, 7> layoutIds{sound::Id::fxOrder,          sound::Id::fxDelay2Position,
                                             sound::Id::fxCrush2Position, sound::Id::fxFlange2Position,
                                             sound::Id::fxPhase2Position, sound::Id::fxSat2Position,
                                             sound::Id::fxCompPosition};

// The order must match layoutIds entry by entry, since the two are walked with one index. The
// pointers reach into the layout passed in and are valid only while it lives.
std::array<std::int32_t*, 7> fieldsOf(fx::InstanceLayout& l)
{
    return {&l.fxOrder,          &l.fxDelay2Position, &l.fxCrush2Position, &l.fxFlange2Position,
            &l.fxPhase2Position, &l.fxSat2Position,   &l.fxCompPosition};
}

const char* idOf(sound::Id id)
{
    return sound::row(id).id;
}

// The range is checked before the lookup, so any integer may be passed. Null means that the number
// is out of range or that the instance belongs to no family.
const fx::Family* familyOfInstance(int instance)
{
    const auto* descriptor =
        instance >= 0 && instance < fx::instanceCount ? fx::descriptorOf(instance) : nullptr;
    return descriptor != nullptr ? fx::familyOf(descriptor->kind) : nullptr;
}
} // namespace

FxInstanceEdits::FxInstanceEdits(ColdControlState& c, PatchPublication& p, const FxRenderContext& fx)
    : control(c),
      publication(p),
      profile(fx)
{
}

void FxInstanceEdits::cancel(std::uint64_t editId)
{
    // The restored values reach the audio thread as one change.
    AdoptionEpoch::Section section(publication.epoch);
    control.cancelUiEdit(editId);
}

fx::InstanceLayout FxInstanceEdits::layout() const
{
    fx::InstanceLayout layout;
    const auto fields = fieldsOf(layout);
    // Parameters are floats and the layout holds integers, so each value is truncated on the way
    // in and cast back to float when written.
    for (std::size_t i = 0; i < layoutIds.size(); ++i)
        *fields[i] = static_cast<std::int32_t>(control.parameter(idOf(layoutIds[i])));
    return layout;
}

// characterSpace has no presence switch and the compressor depends on the profile alone; the
// others count as present when their family's presence parameter is above one half.
bool FxInstanceEdits::present(fx::Instance instance) const
{
    using fx::Instance;
    if (instance == Instance::characterSpace)
        return true;
    if (instance == Instance::compressor)
        return profile.nativeDynamicsProfile;
    const auto* family = familyOfInstance(static_cast<int>(instance));
    return family != nullptr && control.parameter(idOf(family->presentOf(instance))) > 0.5f;
}

// For duplicate and remove, selected names the instance to act on; for an add, the action itself
// names the family. Refusals return before the UI edit is opened, so they write nothing and hand
// the selection back unchanged.
fx::FxEditResult FxInstanceEdits::edit(fx::InstanceAction action, int selected)
{
    using namespace fx;
    using control::Result;
    const auto refuse = [selected](const char* message) {
        return FxEditResult{Result::refused, message, 0, selected};
    };
    const bool duplicate = action == InstanceAction::duplicate;
    const bool removal = action == InstanceAction::remove;

    const Family* family = nullptr;
    if (duplicate || removal)
    {
        family = familyOfInstance(selected);
        if (family == nullptr || !present(static_cast<Instance>(selected)))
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

    // A removal works on the selected instance itself. An add or a duplicate takes the family's
    // first free slot: with first present and second absent, the target is second.
    auto target = static_cast<Instance>(selected);
    if (!removal)
    {
        if (!present(family->first))
            target = family->first;
        else if (!present(family->second))
            target = family->second;
        else
            return refuse(bothSlotsInUse);
    }

    // Declared before the lease, so it is destroyed after it: a cancellation made by the lease
    // still happens inside this section.
    AdoptionEpoch::Section section(publication.epoch);
    const auto id = control.beginUiEdit();
    // Ends the edit when the operation leaves early: cancelling a committed or cancelled edit does nothing.
    const struct Lease
    {
        FxInstanceEdits& edits;
        std::uint64_t id;
        ~Lease() { edits.cancel(id); }
    } lease{*this, id};
    // What each write changed, so that an edit made stale by another one can still be undone: a
    // stale edit's own cancellation does nothing.
    struct Written
    {
        const char* id;
        float before, after;
    };
    // One entry for each possible write: a full field row, the seven layout parameters, and the
    // presence and generation of the target. A further write in edit() needs more room here.
    std::array<Written, FieldRow{}.size() + layoutIds.size() + 2> written{};
    std::size_t writtenCount = 0;
    bool ok = true;
    const auto write = [&](sound::Id parameter, float value)
    {
        if (!ok)
            return;
        // The value is read back after the write because the parameter may have adjusted it, and
        // the undo below compares against what was really stored. A failing write is recorded too;
        // those after it are skipped.
        const char* name = idOf(parameter);
        const float before = control.parameter(name);
        ok = control.previewUiParameter(id, name, value);
        written[writtenCount++] = {name, before, control.parameter(name)};
    };

    if (!removal)
    {
        const auto& to = fieldMap[static_cast<std::size_t>(target)];
        // Without a duplicate, row 0 is just a placeholder that is not read. The target's field
        // count serves both rows, which relies on the instances of a family having matching rows.
        const auto& from = fieldMap[static_cast<std::size_t>(duplicate ? selected : 0)];
        for (std::size_t k = 0; k < fieldCount(to); ++k)
        {
            // A duplicate copies the source's current values. An add starts from the defaults,
            // except that field 0 is set to 1.
            float value = sound::row(to[k]).defaultValue;
            if (duplicate)
                value = control.parameter(idOf(from[k]));
            else if (k == 0)
                value = 1.0f;
            write(to[k], value);
        }

        // The new instance goes directly after its anchor: the source of a duplicate, else the last
        // instance in processing order that is there.
        const auto current = layout();
        const auto order = resolve(current);
        // An add replaces this starting value with the last present instance found in the loop.
        auto anchor = static_cast<Instance>(selected);
        if (!duplicate)
            for (const auto instance : order)
                if (instance != target && present(instance))
                    anchor = instance;
        const auto slotOf = [&order](Instance instance)
        { return static_cast<int>(std::find(order.begin(), order.end(), instance) - order.begin()); };
        const int a = slotOf(anchor);
        // Taking a target from before the anchor shifts the anchor one slot down, so the anchor's
        // old slot is then the one directly after it. Target 1 and anchor 4 give destination 4;
        // target 6 and anchor 2 give 3.
        const int destination = slotOf(target) < a ? a : std::min(a + 1, instanceCount - 1);
        auto moved = moveInstance(current, static_cast<int>(target),
                                  static_cast<int>(order[static_cast<std::size_t>(destination)]));
        const auto fields = fieldsOf(moved);
        for (std::size_t i = 0; i < layoutIds.size(); ++i)
            write(layoutIds[i], static_cast<float>(*fields[i]));
    }

    // A removal writes just the presence and the generation, so the instance's fields and its
    // place in the layout keep their values.
    write(family->presentOf(target), removal ? 0.0f : 1.0f);
    // The generation changes with every edit of the slot, so a removal followed by an add can be
    // told from no change: 5 becomes 6, and 16777215 becomes 0.
    const float revision = control.parameter(idOf(family->generationOf(target)));
    write(family->generationOf(target), revision >= lastGeneration ? 0.0f : revision + 1.0f);

    if (!ok)
    {
        // The edit is cancelled first and the recorded values are compared afterwards. If the
        // cancellation already restored a parameter, it no longer equals its recorded value,
        // unless the write changed nothing, and is left alone.
        AdoptionEpoch::Section restoring(publication.epoch);
        cancel(id);
        // Values nothing newer has overwritten go back to what they were.
        for (std::size_t i = writtenCount; i-- > 0;)
            if (const auto& w = written[i]; control.parameter(w.id) == w.after)
                control.parameter(w.id, w.before);
        return {Result::superseded, rackChanged, 0, selected};
    }
    control.commitUiEdit(id);
    // The result carries the next selection: the instance just filled, or 0 after a removal.
    return {Result::success, {}, 0, removal ? 0 : static_cast<int>(target)};
}

// False covers a bad instance, a move that changes nothing and a write that was refused. In the
// last case the layout values already written stay until the caller cancels its edit.
bool FxInstanceEdits::previewMove(std::uint64_t editId, int moved, int target)
{
    // The compressor can neither be moved nor be a destination while the profile leaves it out.
    const auto outside = [this](int instance)
    {
        return instance < 0 || instance >= fx::instanceCount ||
               (instance == static_cast<int>(fx::Instance::compressor) && !profile.nativeDynamicsProfile);
    };
    if (moved == target || outside(moved) || outside(target))
        return false;
    AdoptionEpoch::Section section(publication.epoch);
    const auto current = layout();
    auto next = fx::moveInstance(current, moved, target);
    if (next == current)
        return false;
    const auto fields = fieldsOf(next);
    bool ok = true;
    for (std::size_t i = 0; i < layoutIds.size() && ok; ++i)
        ok = control.previewUiParameter(editId, idOf(layoutIds[i]), static_cast<float>(*fields[i]));
    return ok;
}
} // namespace pomwick

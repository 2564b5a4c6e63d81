/*
 * Spreads one BodySourceChoice over seven parameters inside a single transaction, turning flags
 * into 1 or 0 and numbers into floats, and reaches commit() only after the last write has
 * succeeded.
 */
#include "pomwick/controls/BodySourceEdit.h"

#include "pomwick/controls/UiEditTransaction.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/model/ParameterTables.h"

namespace pomwick::ui
{
namespace
{
const char* idOf(sound::Id id)
{
    return sound::row(id).id;
}
} // namespace

void applyBodySourceChoice(PomwickProcessor& processor, const BodySourceChoice& choice)
{
    auto edit = UiEditTransaction::begin(processor);
    // Any refused write leaves early; the transaction then cancels the whole edit.
    const auto write = [&](sound::Id id, float value) { return edit.preview(idOf(id), value); };
    if (choice.brownNoise && !write(sound::Id::bodyBrownNoise, 1.0f))
        return;
    // The || chain stops at the first refusal, so nothing later in the list is written.
    if (!write(sound::Id::bodyExtendedBandwidth, choice.extendedBandwidth ? 1.0f : 0.0f) ||
        !write(sound::Id::bodySourceRevision, static_cast<float>(choice.revision)) ||
        !write(sound::Id::bodyWave, static_cast<float>(choice.wave)) ||
        !write(sound::Id::bodyClassicSource, static_cast<float>(choice.classicSource)) ||
        !write(sound::Id::bodySourceFamily, static_cast<float>(choice.sourceFamily)) ||
        !write(sound::Id::bodyNoiseColor, static_cast<float>(choice.noiseColour)))
        return;
    // A choice with brown noise wrote this flag at the top, so either way it is written once and
    // the total stays at seven.
    if (!choice.brownNoise && !write(sound::Id::bodyBrownNoise, 0.0f))
        return;
    edit.commit();
}
} // namespace pomwick::ui

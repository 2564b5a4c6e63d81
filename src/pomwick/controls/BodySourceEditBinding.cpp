/*
 * A pick in the box runs changed(), which hands the matching choice to applyBodySourceChoice(). In
 * the other direction, seven attachments share one callback, project(), which ignores the single
 * new value and rereads the whole set, since the item depends on all of them. The box is updated
 * without notification, so showing a value cannot start another edit.
 */
#include "pomwick/controls/BodySourceEditBinding.h"

#include "pomwick/controls/BodySourceEdit.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/model/ParameterTables.h"

namespace pomwick::ui
{
namespace
{
// The order must match the arguments of itemFor() in project(), where index 0 is the wave and 6
// the brown-noise flag.
constexpr std::array<sound::Id, 7> sourceIds{
    sound::Id::bodyWave,          sound::Id::bodySourceRevision, sound::Id::bodyExtendedBandwidth,
    sound::Id::bodyClassicSource, sound::Id::bodySourceFamily,   sound::Id::bodyNoiseColor,
    sound::Id::bodyBrownNoise};
} // namespace

BodySourceEditBinding::BodySourceEditBinding(PomwickProcessor& p, juce::ComboBox& b)
    : processor(p),
      box(b),
      previousOnChange(std::move(b.onChange))
{
    for (std::size_t i = 0; i < sourceIds.size(); ++i)
    {
        parameters[i] = processor.parameters().getParameter(sound::row(sourceIds[i]).id);
        jassert(parameters[i] != nullptr);
        attachments[i] =
            std::make_unique<juce::ParameterAttachment>(*parameters[i], [this](float) { project(); });
    }
    box.setComponentID(sound::row(sound::Id::bodyWave).id);
    box.onChange = [this] { changed(); };
    // One direct call shows the starting state once, where an initial update per attachment would
    // run it seven times.
    project();
}

BodySourceEditBinding::~BodySourceEditBinding()
{
    box.onChange = std::move(previousOnChange);
    for (auto& a : attachments)
        a.reset();
}

void BodySourceEditBinding::changed()
{
    if (const auto choice = BodySourceChoice::forItem(box.getSelectedId()))
        applyBodySourceChoice(processor, *choice);
}

void BodySourceEditBinding::project()
{
    std::array<float, 7> v{};
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = parameters[i]->convertFrom0to1(parameters[i]->getValue());
    const int id = BodySourceChoice::itemFor(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    box.setSelectedId(id, juce::dontSendNotification);
    // Selecting an id the box does not hold leaves its text blank, so the caption has to be set
    // after setSelectedId().
    if (const char* legacy = BodySourceChoice::legacyCaption(id);
        legacy != nullptr && box.indexOfItemId(id) < 0)
        box.setText(legacy, juce::dontSendNotification);
    if (previousOnChange)
        previousOnChange();
}
} // namespace pomwick::ui

/*
 * Keeps a three-way combo box and two on/off parameters in step. A choice by the user goes through
 * changed() into one transaction; a parameter change from anywhere comes back through project(),
 * which sets the box silently. The box's earlier onChange handler is taken over for the binding's
 * lifetime, called after each projection and put back at the end.
 */
#include "pomwick/controls/NoiseColorEditBinding.h"

#include "pomwick/controls/UiEditTransaction.h"
#include "pomwick/core/PomwickProcessor.h"

namespace pomwick::ui
{
namespace
{
float realValue(const juce::RangedAudioParameter& p)
{
    return p.convertFrom0to1(p.getValue());
}
} // namespace

NoiseColorEditBinding::NoiseColorEditBinding(PomwickProcessor& p, juce::ComboBox& b,
                                             const char* colourParameterId, const char* brownParameterId)
    : processor(p),
      box(b),
      colourId(colourParameterId),
      brownId(brownParameterId),
      colour(p.parameters().getParameter(colourParameterId)),
      brown(p.parameters().getParameter(brownParameterId)),
      previousOnChange(std::move(b.onChange))
{
    jassert(colour != nullptr && brown != nullptr);
    colourAttachment = std::make_unique<juce::ParameterAttachment>(*colour, [this](float) { project(); });
    brownAttachment = std::make_unique<juce::ParameterAttachment>(*brown, [this](float) { project(); });
    box.setComponentID(colourId);
    box.onChange = [this] { changed(); };
    project();
}

NoiseColorEditBinding::~NoiseColorEditBinding()
{
    box.onChange = std::move(previousOnChange);
    colourAttachment.reset();
    brownAttachment.reset();
}

void NoiseColorEditBinding::changed()
{
    const int id = box.getSelectedId();
    if (id < 1 || id > 3)
        return;
    auto edit = UiEditTransaction::begin(processor);
    // With this order a projection between two writes does not pass through White: from Brown to
    // Pink the box reads 3 until the brown flag drops, then 2.
    if (id == 3 && !edit.preview(brownId, 1.0f))
        return;
    if (!edit.preview(colourId, id == 2 ? 1.0f : 0.0f))
        return;
    if (id != 3 && !edit.preview(brownId, 0.0f))
        return;
    edit.commit();
}

void NoiseColorEditBinding::project()
{
    // Brown wins over the colour flag, whatever that holds.
    const int id = realValue(*brown) > 0.5f ? 3 : realValue(*colour) > 0.5f ? 2 : 1;
    box.setSelectedId(id, juce::dontSendNotification);
    if (previousOnChange)
        previousOnChange();
}
} // namespace pomwick::ui

/*
 * Box indices and normalised parameter values are converted both ways using the box's current item
 * count. User picks travel through changed(), parameter changes through showParameter(), which
 * selects silently to avoid a loop.
 */
#include "pomwick/controls/ComboEditBinding.h"

#include "pomwick/controls/UiEditTransaction.h"
#include "pomwick/core/PomwickProcessor.h"

#include <algorithm>

namespace pomwick::ui
{
ComboEditBinding::ComboEditBinding(PomwickProcessor& p, const char* id, juce::ComboBox& b)
    : processor(p),
      box(b),
      parameterId(id),
      parameter(p.parameters().getParameter(id)),
      previousOnChange(std::move(b.onChange))
{
    jassert(parameter != nullptr);
    attachment = std::make_unique<juce::ParameterAttachment>(*parameter, [this](float) { showParameter(); });
    box.setComponentID(parameterId);
    box.onChange = [this] { changed(); };
    // Fill the box before binding it, because this first update already works out the index from
    // the number of items.
    attachment->sendInitialUpdate();
}

ComboEditBinding::~ComboEditBinding()
{
    box.onChange = std::move(previousOnChange);
    attachment.reset();
}

int ComboEditBinding::indexFor(float normalised, int itemCount)
{
    // With 5 items, 0.5 gives index 2; an empty box gives factor 0 and so index 0.
    return juce::roundToInt(normalised * static_cast<float>(std::max(itemCount, 1) - 1));
}

void ComboEditBinding::changed()
{
    const int n = box.getNumItems();
    const int index = box.getSelectedItemIndex();
    // The index is -1 when no item is selected, and a single item would make the division below
    // 0/0.
    if (index < 0 || n < 2)
        return;
    auto edit = UiEditTransaction::begin(processor);
    const float normalised = static_cast<float>(index) / static_cast<float>(n - 1);
    if (edit.preview(parameterId, parameter->convertFrom0to1(normalised)))
        edit.commit();
}

void ComboEditBinding::showParameter()
{
    box.setSelectedItemIndex(indexFor(parameter->getValue(), box.getNumItems()), juce::dontSendNotification);
    if (previousOnChange)
        previousOnChange();
}
} // namespace pomwick::ui

/*
 * A click passes through clicked() into a transaction, and a parameter change comes back through
 * showParameter(), which sets the toggle without notification so that the two cannot trigger each
 * other.
 */
#include "pomwick/controls/ButtonEditBinding.h"

#include "pomwick/controls/UiEditTransaction.h"
#include "pomwick/core/PomwickProcessor.h"

namespace pomwick::ui
{
ButtonEditBinding::ButtonEditBinding(PomwickProcessor& p, const char* id, juce::Button& b)
    : processor(p),
      button(b),
      parameterId(id),
      parameter(p.parameters().getParameter(id)),
      previousOnClick(std::move(b.onClick))
{
    jassert(parameter != nullptr);
    attachment = std::make_unique<juce::ParameterAttachment>(*parameter, [this](float) { showParameter(); });
    button.setComponentID(parameterId);
    button.onClick = [this] { clicked(); };
    // This runs showParameter() during construction, so the button's earlier handler is called
    // once here too.
    attachment->sendInitialUpdate();
}

ButtonEditBinding::~ButtonEditBinding()
{
    button.onClick = std::move(previousOnClick);
    attachment.reset();
}

void ButtonEditBinding::clicked()
{
    auto edit = UiEditTransaction::begin(processor);
    if (edit.preview(parameterId, button.getToggleState() ? 1.0f : 0.0f))
        edit.commit();
}

void ButtonEditBinding::showParameter()
{
    // The test uses the parameter's own scale: 0.49 shows as off, 0.5 as on.
    button.setToggleState(parameter->convertFrom0to1(parameter->getValue()) >= 0.5f,
                          juce::dontSendNotification);
    if (previousOnClick)
        previousOnClick();
}
} // namespace pomwick::ui

/*
 * Keeps a slider and the master trim in step in both directions. Parameter changes arrive through
 * the attachment and showParameter(); slider changes go to the processor as session edits,
 * previewed during a drag and committed at its end. ignoreCallbacks separates the two directions,
 * so a value shown from the parameter is not written back as an edit.
 */
#include "pomwick/soundeditor/SessionSliderBinding.h"

#include "pomwick/controls/TypedNumber.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/model/ParameterTables.h"
#include "pomwick/soundeditor/StripStrings.h"

namespace pomwick::ui
{
SessionSliderBinding::SessionSliderBinding(PomwickProcessor& p, juce::Slider& s)
    : processor(p),
      slider(s),
      parameter(p.parameters().getParameter(session::masterTrim.id))
{
    jassert(parameter != nullptr);
    attachment = std::make_unique<juce::ParameterAttachment>(*parameter,
                                                             [this](float value) { showParameter(value); });
    slider.setComponentID(session::masterTrim.id);
    slider.setTitle(strip::masterTitle);
    useParameterTexts(slider, *parameter);
    const auto range = parameter->getNormalisableRange();
    // The range must be in place before the initial update, or the slider would limit the trim to
    // its former range. The listener is added last, so none of this setup counts as a user change.
    slider.setRange(range.start, range.end, range.interval);
    attachment->sendInitialUpdate();
    slider.addListener(this);
}

SessionSliderBinding::~SessionSliderBinding()
{
    slider.removeListener(this);
    // A drag still open at destruction is cancelled, not committed.
    if (editOpen)
        processor.cancelSessionEdit(editId);
    attachment.reset();
}

double SessionSliderBinding::parameterValue() const
{
    // getValue() is normalised to 0..1; the slider works in the parameter's own units.
    return parameter->convertFrom0to1(parameter->getValue());
}

void SessionSliderBinding::showParameter(float value)
{
    const juce::ScopedValueSetter<bool> guard(ignoreCallbacks, true);
    // The notification must be synchronous: an asynchronous one would arrive after the guard has
    // been lifted and start an edit.
    slider.setValue(value, juce::sendNotificationSync);
}

void SessionSliderBinding::sliderDragStarted(juce::Slider*)
{
    // Only one edit ID is held, so an edit left open is cancelled before its ID is overwritten.
    if (editOpen)
        processor.cancelSessionEdit(editId);
    editId = processor.beginSessionEdit();
    editOpen = true;
}

void SessionSliderBinding::sliderValueChanged(juce::Slider*)
{
    if (ignoreCallbacks)
        return;
    const auto value = static_cast<float>(slider.getValue());
    if (editOpen)
    {
        if (!processor.isSessionEditCurrent(editId))
        {
            // Superseded: the slider shows the trim again and this drag writes nothing more.
            const juce::ScopedValueSetter<bool> guard(ignoreCallbacks, true);
            // editOpen stays true, so each further movement of this drag lands here again and is
            // turned back.
            slider.setValue(parameterValue(), juce::dontSendNotification);
            return;
        }
        processor.previewSessionValue(editId, value);
        return;
    }
    // No drag is open, as with a wheel step or typed value: the change begins and commits its own
    // edit at once.
    const auto id = processor.beginSessionEdit();
    processor.previewSessionValue(id, value);
    processor.commitSessionEdit(id);
}

void SessionSliderBinding::sliderDragEnded(juce::Slider*)
{
    if (editOpen)
        processor.commitSessionEdit(editId);
    editOpen = false;
}
} // namespace pomwick::ui

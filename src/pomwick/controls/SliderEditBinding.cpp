/*
 * Keeps a slider and a parameter in step both ways. Parameter changes arrive through the
 * attachment in showParameter(), which raises `updating` so that the slider's callback does not
 * write them back. Slider changes between drag start and drag end share the one edit held in
 * `edit`; any other change opens, previews and commits its own.
 */
#include "pomwick/controls/SliderEditBinding.h"

#include "pomwick/controls/TypedNumber.h"
#include "pomwick/core/PomwickProcessor.h"

#include <algorithm>

namespace pomwick::ui
{
namespace
{
// The parameter's own range for the slider: its conversions, and its snapping followed by a limit to
// the range.
juce::NormalisableRange<double> rangeOf(juce::RangedAudioParameter& p)
{
    const auto floatRange = p.getNormalisableRange();
    juce::NormalisableRange<double> range(
        floatRange.start, floatRange.end,
        [&p](double, double, double normalised)
        { return static_cast<double>(p.convertFrom0to1(static_cast<float>(normalised))); },
        [&p](double, double, double value)
        { return static_cast<double>(p.convertTo0to1(static_cast<float>(value))); },
        [floatRange](double, double, double value)
        {
            const double snapped = floatRange.snapToLegalValue(static_cast<float>(value));
            return std::clamp(snapped, static_cast<double>(floatRange.start),
                              static_cast<double>(floatRange.end));
        });
    // The constructor taking functions leaves these at their defaults, so they are copied for code
    // that reads the fields directly.
    range.interval = floatRange.interval;
    range.skew = floatRange.skew;
    range.symmetricSkew = floatRange.symmetricSkew;
    return range;
}
} // namespace

SliderEditBinding::SliderEditBinding(PomwickProcessor& p, const char* id, juce::Slider& s)
    : processor(p),
      slider(s),
      parameterId(id),
      parameter(p.parameters().getParameter(id))
{
    jassert(parameter != nullptr);
    attachment = std::make_unique<juce::ParameterAttachment>(*parameter, [this](float) { showParameter(); });
    slider.setComponentID(parameterId);
    useParameterTexts(slider, *parameter);
    // Must come before the initial update, since a slider limits a value to the range it has at
    // that moment.
    slider.setNormalisableRange(rangeOf(*parameter));
    attachment->sendInitialUpdate();
    slider.addListener(this);
}

SliderEditBinding::~SliderEditBinding()
{
    slider.removeListener(this);
    // Done while the attachment still exists, so the slider can follow the values a cancel
    // restores.
    edit.reset(); // cancels a drag still open
    attachment.reset();
}

void SliderEditBinding::showParameter()
{
    // The notification below has to be synchronous: an asynchronous one would arrive after the
    // flag had dropped and be taken for a user's change.
    const juce::ScopedValueSetter<bool> guard(updating, true);
    slider.setValue(parameter->convertFrom0to1(parameter->getValue()), juce::sendNotificationSync);
}

void SliderEditBinding::preview()
{
    // Needs an edit in `edit`; both callers make sure of that.
    if (edit->preview(parameterId, static_cast<float>(slider.getValue())) && onPreview)
        onPreview(*edit);
}

void SliderEditBinding::sliderDragStarted(juce::Slider*)
{
    // Ends any leftover edit before the next begins; emplace alone would begin the new one first.
    edit.reset();
    edit.emplace(UiEditTransaction::begin(processor));
    if (onBegin)
        onBegin(*edit);
}

void SliderEditBinding::sliderValueChanged(juce::Slider*)
{
    if (updating)
        return;
    if (edit.has_value())
    {
        if (edit->isCurrent())
            preview();
        else
            showParameter(); // superseded: no write, the slider follows the parameter again
        // A superseded edit stays held until the drag ends, so later moves in that drag do not
        // open one-shot edits.
        return;
    }

    edit.emplace(UiEditTransaction::begin(processor));
    if (onBegin)
        onBegin(*edit);
    preview();
    edit->commit();
    edit.reset();
}

void SliderEditBinding::sliderDragEnded(juce::Slider*)
{
    if (edit.has_value())
        edit->commit();
    edit.reset();
}
} // namespace pomwick::ui

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

namespace pomwick::ui
{
// The number a typed value starts with, after leading blanks and one sign: digits with an optional
// fraction and exponent ("40", "40%", "-3 dB", ".5"). None when the text starts with anything else
// ("abc", "%40", "", "-").
std::optional<double> leadingNumber(const juce::String& text);

// The one rule for slider text boxes: typed text is read by `read`, and text it cannot read leaves
// the slider's value (and its text) as it was.
void readTypedText(juce::Slider& slider, std::function<std::optional<double>(const juce::String&)> read);

// A slider bound to a parameter shows the parameter's own value texts and reads typed text through
// them when it starts with a number (and refuses it otherwise); a double-click or an Alt-click
// returns it to the parameter's default. The parameter must outlive the slider's use of it.
void useParameterTexts(juce::Slider& slider, juce::RangedAudioParameter& parameter);
} // namespace pomwick::ui

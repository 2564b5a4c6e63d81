/*
 * Decides what typed slider text means: a number to use, or nothing, in which case the slider
 * stays put. useParameterTexts installs its reader through readTypedText, and uses leadingNumber
 * only as a gate there, since the parameter parses the whole text itself. The installed functions
 * hold references to slider and parameter, not copies.
 */
#include "pomwick/controls/TypedNumber.h"

#include <cmath>

namespace pomwick::ui
{
namespace
{
bool isDigit(juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}
} // namespace

std::optional<double> leadingNumber(const juce::String& text)
{
    const auto t = text.trimStart();
    int i = 0;
    const int n = t.length();
    if (i < n && (t[i] == '+' || t[i] == '-'))
        ++i;
    int digits = 0;
    for (; i < n && isDigit(t[i]); ++i)
        ++digits;
    if (i < n && t[i] == '.')
        for (++i; i < n && isDigit(t[i]); ++i)
            ++digits;
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "+" do
    // not.
    if (digits == 0)
        return std::nullopt;
    // An exponent counts only with a digit of its own: "1e" reads as 1.
    if (i < n && (t[i] == 'e' || t[i] == 'E'))
    {
        // j looks ahead and i follows only once a digit turns up: "2e+" leaves i at 1 and reads as
        // 2.
        int j = i + 1;
        if (j < n && (t[j] == '+' || t[j] == '-'))
            ++j;
        if (j < n && isDigit(t[j]))
        {
            while (j < n && isDigit(t[j]))
                ++j;
            i = j;
        }
    }
    const double value = t.substring(0, i).getDoubleValue();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

void readTypedText(juce::Slider& slider, std::function<std::optional<double>(const juce::String&)> read)
{
    slider.valueFromTextFunction = [&slider, read = std::move(read)](const juce::String& text)
    {
        if (const auto value = read(text))
            return *value;
        return slider.getValue(); // refused: the slider keeps its value and shows its text again
    };
}

void useParameterTexts(juce::Slider& slider, juce::RangedAudioParameter& parameter)
{
    readTypedText(slider,
                  [&parameter](const juce::String& text) -> std::optional<double>
                  {
                      // getValueForText returns a plain float and cannot report a refusal, so text
                      // without a number is stopped here first.
                      if (!leadingNumber(text))
                          return std::nullopt;
                      return static_cast<double>(parameter.convertFrom0to1(parameter.getValueForText(text)));
                  });
    slider.textFromValueFunction = [&parameter](double value)
    { return parameter.getText(parameter.convertTo0to1(static_cast<float>(value)), 0); };
    slider.setDoubleClickReturnValue(true, parameter.convertFrom0to1(parameter.getDefaultValue()),
                                     juce::ModifierKeys::altModifier);
}
} // namespace pomwick::ui

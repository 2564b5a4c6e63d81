/*
 * Builds the parameter tree from the control, sound and session tables. Each row becomes a float
 * parameter whose range passes through finiteRange; "pace" has its own four-value range, and
 * "balance" and the master trim have their own text conversions. The order of the add() calls is
 * the order of the parameters.
 */
#include "pomwick/core/ParameterLayout.h"

#include "pomwick/model/FiniteRange.h"
#include "pomwick/model/ParameterTables.h"
#include "pomwick/model/ValueTexts.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pomwick
{
namespace
{
using Float = juce::AudioParameterFloat;
using Attributes = juce::AudioParameterFloatAttributes;

// "pace" offers four values only.
constexpr std::array<float, 4> paces{2.0f, 4.0f, 8.0f, 16.0f};

// The nearest of the four; a tie keeps the smaller value.
std::size_t nearestPace(float value) noexcept
{
    // The comparison is strict, so a value of 3, equally far from 2 and 4, stays at 2.
    std::size_t best = 0;
    for (std::size_t i = 1; i < paces.size(); ++i)
        if (std::abs(paces[best] - value) > std::abs(paces[i] - value))
            best = i;
    return best;
}

// Spreads the four values evenly over the control's travel, at 0, 1/3, 2/3 and 1, although they
// double in size. The functions convert from a proportion, to a proportion, and snap a value. A
// proportion of 0.5 gives lround(1.5) = 2 and so 8; a value of 5 snaps to 4 and gives 1/3.
juce::NormalisableRange<float> paceRange()
{
    const auto& row = control::row(control::Id::pace);
    return {row.minimum, row.maximum,
            [](float, float, float proportion)
            { return paces[static_cast<std::size_t>(std::clamp(std::lroundf(3.0f * proportion), 0L, 3L))]; },
            [](float, float, float value) { return static_cast<float>(nearestPace(value)) / 3.0f; },
            [](float, float, float value) { return paces[nearestPace(value)]; }};
}

juce::NormalisableRange<float> rowRange(const sound::Parameter& row)
{
    return {row.minimum, row.maximum, row.step};
}

std::unique_ptr<Float> parameter(const sound::Parameter& row, juce::NormalisableRange<float> range,
                                 Attributes attributes = {})
{
    // The version hint is part of the JUCE parameter ID, so it comes from the row along with the
    // id.
    return std::make_unique<Float>(juce::ParameterID{row.id, row.versionHint}, row.name, std::move(range),
                                   row.defaultValue, attributes);
}

// The text function keeps its own share of the pointer holder, because it is called long after
// this function has returned and the holder is filled after the tree exists.
Attributes balanceAttributes(std::shared_ptr<std::atomic<const juce::RangedAudioParameter*>> balanceParameter)
{
    const float fallback = control::row(control::Id::balance).defaultValue;
    return Attributes()
        .withAutomatable(true)
        .withStringFromValueFunction([](float value, int) { return juce::String(objectwave::text(value)); })
        .withValueFromStringFunction(
            [balanceParameter, fallback](const juce::String& text)
            {
                if (const auto parsed = objectwave::parse(text.toStdString()))
                    return *parsed;
                // An unreadable text leaves the value as it is.
                const auto* current = balanceParameter != nullptr ? balanceParameter->load() : nullptr;
                // getValue() is normalised to 0..1, while the text function must return a value in
                // the parameter's own units.
                return current != nullptr ? current->convertFrom0to1(current->getValue()) : fallback;
            });
}

Attributes masterAttributes()
{
    return Attributes()
        .withAutomatable(true)
        .withLabel("dB")
        .withStringFromValueFunction([](float value, int)
                                     { return juce::String(session::masterText(value)); })
        .withValueFromStringFunction([](const juce::String& text)
                                     { return session::masterFromText(text.toStdString()); });
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout
makeParameterLayout(std::shared_ptr<std::atomic<const juce::RangedAudioParameter*>> balanceParameter)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Pace is added apart because of its special range. The loop below starts at the row after it,
    // so a row placed before pace in the table would not be added.
    const auto& pace = control::row(control::Id::pace);
    layout.add(parameter(pace, control::finiteRange(paceRange(), pace.defaultValue, false)));

    for (std::size_t i = control::index(control::Id::pace) + 1; i < control::count; ++i)
    {
        const auto& row = control::parameters[i];
        const auto range = control::finiteRange(rowRange(row), row.defaultValue, false);
        // Only this row needs the attributes that look up the current value; the other control
        // rows use the plain number texts.
        const bool balance = i == control::index(control::Id::balance);
        layout.add(parameter(
            row, range, balance ? balanceAttributes(balanceParameter) : Attributes().withAutomatable(true)));
    }

    // From "bodyOctave" on, the rows are also rounded to multiples of their step.
    for (std::size_t i = 0; i < sound::count; ++i)
    {
        const auto& row = sound::parameters[i];
        const bool rounded = i >= sound::index(sound::Id::bodyOctave);
        layout.add(parameter(row, control::finiteRange(rowRange(row), row.defaultValue, rounded),
                             Attributes().withAutomatable(row.automatable)));
    }

    const auto& master = session::masterTrim;
    // The same -12 to 12 dB span is used by MasterTrimSession when it records the value to return
    // to; a change of one needs the other.
    layout.add(
        parameter(master, control::finiteRange({-12.0f, 12.0f, 0.1f}, 0.0f, true), masterAttributes()));
    return layout;
}
} // namespace pomwick

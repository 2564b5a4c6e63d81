/*
 * Resolves a component to a help sentence by climbing its parent chain and stopping at the first
 * source that gives non-empty text. A child without help of its own therefore shows its
 * container's.
 */
#include "pomwick/help/HelpFor.h"

#include "pomwick/help/HelpLookup.h"
#include "pomwick/help/HelpTexts.h"

namespace pomwick::ui
{
namespace
{
juce::String toString(std::string_view text)
{
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

juce::String unnamedHelp(juce::Component& component)
{
    const auto* button = dynamic_cast<juce::Button*>(&component);
    // A button is known by its text alone, even when that is empty; its name is not tried instead.
    const auto label = (button != nullptr ? button->getButtonText() : component.getName()).toStdString();
    for (const auto& row : help::unnamed)
        if (row.label == label)
            return toString(row.text);
    return {};
}
} // namespace

juce::String helpFor(juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (auto* client = dynamic_cast<juce::TooltipClient*>(c))
            if (auto own = client->getTooltip(); own.isNotEmpty())
                return own;
        // An owned copy, because control() takes only a view of the characters.
        const auto id = c->getComponentID().toStdString();
        if (const auto text = help::control(id); !text.empty())
            return toString(text);
        if (id == help::performanceKeyboard)
            return toString(help::performanceKeyboardText);
        if (c == &component)
            if (auto text = unnamedHelp(*c); text.isNotEmpty())
                return text;
    }
    return {};
}
} // namespace pomwick::ui

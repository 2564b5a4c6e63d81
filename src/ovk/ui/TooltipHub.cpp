/*
 * Chooses a tip's text by walking from the component up through its parents until one has a
 * registered key, then passing that key to the resolver.
 */
#include "ovk/ui/TooltipHub.h"

namespace ovk::ui
{
TooltipHub::TooltipHub(juce::Component* parent, const UiThemeResolved& theme,
                       std::function<juce::String(const juce::String&)> resolver, int delayMs,
                       std::function<bool()> enabled)
    : ThemedTooltipWindow(parent, theme, delayMs),
      resolver_(std::move(resolver)),
      enabled_(std::move(enabled))
{
    keys_.max_load_factor(1.0f);
}

juce::String TooltipHub::getTipFor(juce::Component& component)
{
    if (enabled_ && !enabled_())
        return {};
    // A key ends the search even when there is no resolver: the tip is then empty and baseTipFor
    // is not asked.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (const auto found = keys_.find(c); found != keys_.end())
            return resolver_ ? resolver_(found->second) : juce::String();
    return baseTipFor(component);
}

juce::String TooltipHub::baseTipFor(juce::Component& component)
{
    return juce::TooltipWindow::getTipFor(component);
}

void TooltipHub::setTipKey(juce::Component& component, const juce::String& key)
{
    // The map holds the bare address, so clearTipKey must run before the component is destroyed;
    // otherwise a later component at that address would inherit the key.
    keys_[&component] = key;
}

void TooltipHub::clearTipKey(juce::Component& component)
{
    keys_.erase(&component);
}
} // namespace ovk::ui

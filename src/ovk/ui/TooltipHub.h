#pragma once

#include "ovk/ui/ThemedTooltipWindow.h"

#include <functional>
#include <unordered_map>

namespace ovk::ui
{
// A themed tooltip window that decides the tip itself: nothing while the enable test says no; the
// resolved text of the nearest component (itself or an ancestor) with a registered key; otherwise
// baseTipFor.
class TooltipHub : public ThemedTooltipWindow
{
public:
    TooltipHub(juce::Component* parent, const UiThemeResolved& theme,
               std::function<juce::String(const juce::String&)> resolver, int delayMs,
               std::function<bool()> enabled);

    juce::String getTipFor(juce::Component& component) override;

    // The component's own tooltip text, as the JUCE window finds it.
    virtual juce::String baseTipFor(juce::Component& component);

    void setTipKey(juce::Component& component, const juce::String& key);
    void clearTipKey(juce::Component& component);

private:
    std::unordered_map<juce::Component*, juce::String> keys_;
    std::function<juce::String(const juce::String&)> resolver_;
    std::function<bool()> enabled_;
};
} // namespace ovk::ui

#include "pomwick/help/HelpHub.h"

#include "pomwick/controls/PaperLook.h"
#include "pomwick/help/HelpFor.h"

namespace pomwick::ui
{
HelpHub::HelpHub(juce::Component* parent)
    : ovk::ui::TooltipHub(parent, ovk::ui::UiThemeResolved{}, {}, delayMs, {})
{
    // Every help tip is a paper tip, over the editor and in the sound panel's own window alike.
    setLookAndFeel(&PaperLook::shared());
}

HelpHub::~HelpHub() = default;

void HelpHub::visibilityChanged()
{
    ovk::ui::TooltipHub::visibilityChanged();
    geometryChanged();
}

void HelpHub::resized()
{
    ovk::ui::TooltipHub::resized();
    geometryChanged();
}

void HelpHub::moved()
{
    ovk::ui::TooltipHub::moved();
    geometryChanged();
}

juce::String HelpHub::baseTipFor(juce::Component& component)
{
    if (!isForeground() || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() ||
        component.isCurrentlyBlockedByAnotherModalComponent())
        return {};
    return helpFor(component);
}

void HelpHub::geometryChanged()
{
    if (onGeometryChanged)
        onGeometryChanged();
}
} // namespace pomwick::ui

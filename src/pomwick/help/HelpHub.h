#pragma once

#include "ovk/ui/TooltipHub.h"

#include <functional>

namespace pomwick::ui
{
// The editor's help tooltips, in the paper look wherever they show: after the pointer rests 600 ms
// on a component, its help text (see helpFor), unless the application is in the background, a
// mouse button is down or a modal component blocks it. The owner learns through onGeometryChanged
// whenever the tip shows, hides or moves, so that it can leave the tip's area to the ordinary
// components.
class HelpHub : public ovk::ui::TooltipHub
{
public:
    static constexpr int delayMs = 600;

    explicit HelpHub(juce::Component* parent);
    ~HelpHub() override;

    void visibilityChanged() override;
    void resized() override;
    void moved() override;
    juce::String baseTipFor(juce::Component& component) override;

    std::function<void()> onGeometryChanged;

    // Whether tips may show now; the hub asks the system, tests may answer instead.
    std::function<bool()> isForeground = [] { return juce::Process::isForegroundProcess(); };

private:
    void geometryChanged();
};
} // namespace pomwick::ui

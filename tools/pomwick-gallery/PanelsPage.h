#pragma once

#include "ovk/trevane/detachable/DetachableDockController.h"
#include "ovk/trevane/detachable/DetachableWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace pomwick::gallery
{
// A panel that tears off into a window of its own and comes back by its button,
// the window's close box, or by dragging the window's header onto the dock
// zone.
class PanelsPage : public juce::Component, public juce::DragAndDropTarget, private juce::Timer
{
public:
    PanelsPage();
    ~PanelsPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails&) override;
    void itemDragExit(const SourceDetails&) override;
    void itemDropped(const SourceDetails&) override {}

    void togglePanel();
    bool isPanelDetached() const;
    // Screen points for driving the page from outside: the centre of the detached
    // window's header and of the dock zone.
    juce::Point<int> headerScreenCentre() const;
    juce::Point<int> zoneScreenCentre() const;
    // Called once each time the panel has come back.
    std::function<void()> onDocked;

private:
    class Panel;

    void timerCallback() override;
    void completeReattach();
    juce::Rectangle<int> zoneBounds() const;

    std::unique_ptr<Panel> panel;
    std::unique_ptr<ovk::trevane::DetachableWindow> window;
    std::unique_ptr<ovk::trevane::DetachableDockController> dock;
    bool transition = false;
    bool zoneHighlighted = false;
    int docks = 0;
    juce::TextButton toggle{"Pop out"};
};
} // namespace pomwick::gallery

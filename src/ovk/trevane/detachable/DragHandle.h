#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace ovk::trevane
{
// An invisible strip over a detached panel: dragging it moves the panel's
// window with the pointer and runs a drag-and-drop described
// "detached-window-dock" that a dock zone can recognise.
class DragHandle : public juce::Component
{
public:
    static constexpr const char* dragDescription = "detached-window-dock";

    DragHandle();

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics&) override {}

    // The 48-pixel dock icon shown while dragging.
    static juce::Image makeDragImage();

    int dragStartDistance_ = 0;
    bool mouseIsDown_ = false;
    std::function<void()> onDragEnded_;
    bool hovered_ = false;
    bool dragging_ = false;
    std::optional<juce::Point<int>> lastScreenPosition_;
    juce::Point<int> windowStartPosition_;
    juce::Point<int> mouseStartScreenPosition_;
    juce::Component* draggedWindow_ = nullptr;

private:
    void beginDrag(const juce::MouseEvent& e);
};
} // namespace ovk::trevane

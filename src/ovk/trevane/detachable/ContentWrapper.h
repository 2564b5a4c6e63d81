#pragma once

#include "ovk/trevane/detachable/DragHandle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ovk::trevane
{
// The detached window's content: holds the panel (borrowed), keeps it sized to
// the window with resizes throttled to one per 16 ms plus one trailing resize,
// and carries the drag handle.
class ContentWrapper : public juce::Component
{
public:
    static constexpr double minimumResizeIntervalMs = 16.0;
    static constexpr int trailingResizeDelayMs = 20;
    static constexpr int defaultHandleHeight = 12;

    explicit ContentWrapper(juce::Component* content);
    ~ContentWrapper() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    // Re-applies dragHandleArea_ after the owner changed it.
    void updateDragHandle();

    juce::Rectangle<int> dragHandleArea_;
    juce::Component* content_ = nullptr;
    std::unique_ptr<DragHandle> dragHandle_;
    juce::Rectangle<int> lastBounds_;
    double lastContentResizeMs_ = 0.0;
    bool resizePending_ = false;
};
} // namespace ovk::trevane

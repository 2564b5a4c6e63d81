#pragma once

#include "pomwick/controls/UiEditTransaction.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

class PomwickProcessor;

namespace pomwick::ui
{
// The transparent overlay carrying a graph's wooden handles. It knows nothing of what they mean:
// the owning graph supplies them and applies their movements; the overlay turns presses, drags,
// arrow keys and resets into UI edits (one undo step each) and reports the parameter worked on.
class WorkshopHandles : public juce::Component, public juce::SettableTooltipClient
{
public:
    struct Handle
    {
        const char* parameterId = nullptr;
        // What vertical movement controls, when it differs from the first (decay across, sustain up).
        const char* secondParameterId = nullptr;
        // The centre normalised to the plot, 0..1 from the left and from the top.
        juce::Point<float> position;
        juce::String label;
    };

    explicit WorkshopHandles(PomwickProcessor& processor);
    ~WorkshopHandles() override;

    std::function<std::vector<Handle>()> handleProvider;
    // Moves handle `index` by `delta` (fractions of the plot) inside `edit`.
    std::function<void(std::size_t index, juce::Point<float> delta, UiEditTransaction& edit)> onDrag;
    std::function<void(const char* parameterId, bool exactEntry)> onFocusParameter;
    std::function<void()> onDragStart;
    std::function<void()> onDragEnd;
    // The margin between the bounds and the plot.
    int plotInset = 0;

    std::optional<std::size_t> nearest(juce::Point<float> point) const;
    juce::Rectangle<float> plotBounds() const;
    // Abandons a mouse drag in progress, restoring the values from before the press.
    void cancel();

    bool isDragging() const { return dragEdit.has_value(); }
    std::optional<std::size_t> selectedHandle() const { return selected; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    bool hitTest(int x, int y) override;
    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusLost(FocusChangeType cause) override;

    static constexpr float hitRadius = 22.0f;

private:
    juce::Point<float> centreOf(const Handle& handle) const;
    std::optional<Handle> handleAt(std::size_t index) const;
    void resetParameter(const char* parameterId);
    void showMenu(const char* parameterId);

    PomwickProcessor& processor;
    std::optional<UiEditTransaction> dragEdit;
    std::optional<std::size_t> selected;
    juce::Point<float> lastPosition;
    juce::Point<float> dragPlotSize;
};
} // namespace pomwick::ui

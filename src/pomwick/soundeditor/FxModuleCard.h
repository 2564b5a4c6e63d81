#pragma once

#include "pomwick/soundeditor/FxCardAction.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace pomwick::ui
{
// One module of the effects chain: a button selected by a click, dragged to reorder the chain and
// dropped on to receive another card; a large material card in rack mode, a chip in detail mode.
// It knows nothing of the processor: the page sets its state and listens to its callbacks.
class FxModuleCard : public juce::TextButton, public juce::DragAndDropTarget
{
public:
    FxModuleCard();
    ~FxModuleCard() override;

    // Pointer movement, in pixels, after which a press becomes a drag.
    static constexpr float dragThreshold = 7.0f;

    FxCardAction enableSwitch{"Enable effect", true};
    FxCardAction disclosure{"Show controls", false};
    int kind = 0;
    int chainPosition = 0;
    int modelIndex = 0;
    int instanceNumber = 0;
    juce::String caption;
    bool movable = true;

    std::function<void(FxModuleCard&)> onDragStart, onFocus;
    std::function<void(FxModuleCard& source, FxModuleCard& target)> onDrop;
    std::function<void(const juce::MouseWheelDetails&)> onWheel;
    std::function<bool(int)> onArrow;
    std::function<void()> onStateChanged;

    bool dragging = false, dropHighlight = false, dropAfter = false, reducedMotion = false, material = false;
    float highlight = 0.0f;

    // Whether the pointer or the keyboard focus is on the card: the highlight's target.
    bool wantsHighlight();

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void buttonStateChanged() override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

private:
    void paintChip(juce::Graphics& g);
};
} // namespace pomwick::ui

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace pomwick::ui
{
// One draggable, keyboard-nudgeable boundary over the Object page's waveform: a grip at the top and
// a line down the plot. It only reports what happens to it; the panel applies the values.
class BoundaryHandle : public juce::Component
{
public:
    explicit BoundaryHandle(const juce::String& name);
    ~BoundaryHandle() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;

    juce::Colour colour;
    std::function<void(const juce::MouseEvent&)> onMouseDown;
    std::function<void(const juce::MouseEvent&)> onMouseDrag;
    // Given whether the gesture was cancelled.
    std::function<void(bool)> onMouseUp;
    // Given the steps: +-1, or +-10 with Shift.
    std::function<void(int)> onNudge;
    // Whether the handle used the key.
    std::function<bool()> onEscape;
};
} // namespace pomwick::ui

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovk::ui
{
// Listens to the pointer over a component and everything in it and calls `woken` on every event:
// what rests while nothing happens (slowed polls, a tooltip's looks) follows the user again at once.
class InputWake : public juce::MouseListener
{
public:
    explicit InputWake(std::function<void()> onInput) : woken(std::move(onInput)) {}

    void mouseMove(const juce::MouseEvent&) override { woken(); }
    void mouseEnter(const juce::MouseEvent&) override { woken(); }
    void mouseExit(const juce::MouseEvent&) override { woken(); }
    void mouseDown(const juce::MouseEvent&) override { woken(); }
    void mouseDrag(const juce::MouseEvent&) override { woken(); }
    void mouseUp(const juce::MouseEvent&) override { woken(); }
    void mouseDoubleClick(const juce::MouseEvent&) override { woken(); }
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { woken(); }
    void mouseMagnify(const juce::MouseEvent&, float) override { woken(); }

private:
    std::function<void()> woken;
};
} // namespace ovk::ui

// The drag handle's own rules, with presses and moves fed to its window as the system would (JUCE
// runs a drag-and-drop only for a pointer that really is down): when a drag starts (at once, or
// after the start distance), that only the left button starts one, and that nothing starts
// without a drag-and-drop container to run it.
#include "ovk/trevane/detachable/DragHandle.h"

#include <gtest/gtest.h>

using namespace ovk::trevane;

namespace
{
struct Container : juce::Component, juce::DragAndDropContainer
{
};

// Feeds one pointer event at `at` (in the window) with `buttons` held to the window's peer.
void feed(juce::Component& window, juce::Point<float> at, juce::ModifierKeys buttons)
{
    static juce::int64 tick = juce::Time::currentTimeMillis();
    window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                       juce::MouseInputSource::defaultPressure,
                                       juce::MouseInputSource::defaultOrientation, ++tick);
}

TEST(DragHandle, StartsADragOnlyByTheRulesForIt)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto left = juce::ModifierKeys::leftButtonModifier;
    struct Case
    {
        const char* name;
        int startDistance;
        juce::ModifierKeys button;
        bool container;
        // Whether a drag runs after the press, after a move of 5 pixels and after one of 6.
        bool atPress, after5, after6;
    };
    const Case cases[] = {
        {"start distance 0: the press starts it", 0, left, true, true, true, true},
        {"start distance 6: a move of 6 pixels starts it", 6, left, true, false, false, true},
        {"the right button never starts one", 0, juce::ModifierKeys::rightButtonModifier, true, false, false,
         false},
        {"the middle button never starts one", 6, juce::ModifierKeys::middleButtonModifier, true, false,
         false, false},
        {"no drag without a drag-and-drop container", 0, left, false, false, false, false},
        {"nor after the start distance", 6, left, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Container container;
        juce::Component plain;
        juce::Component& parent = c.container ? static_cast<juce::Component&>(container) : plain;
        parent.setBounds(100, 100, 500, 200);
        parent.addToDesktop(0);
        parent.setVisible(true);
        DragHandle handle;
        handle.dragStartDistance_ = c.startDistance;
        parent.addAndMakeVisible(handle);
        int ended = 0;
        handle.onDragEnded_ = [&ended] { ++ended; };

        const juce::Point<float> down{50.0f, 18.0f};
        const auto running = [&] { return handle.dragging_ && container.isDragAndDropActive(); };
        feed(parent, down, {});
        feed(parent, down, c.button);
        EXPECT_EQ(running(), c.atPress) << "at the press";
        feed(parent, down + juce::Point<float>(3.0f, 4.0f), c.button);
        EXPECT_EQ(running(), c.after5) << "after 5 pixels";
        feed(parent, down + juce::Point<float>(6.0f, 0.0f), c.button);
        EXPECT_EQ(running(), c.after6) << "after 6 pixels";
        EXPECT_EQ(handle.dragging_, c.after6) << "the handle's own record";

        feed(parent, down + juce::Point<float>(6.0f, 0.0f), {});
        EXPECT_FALSE(handle.dragging_);
        EXPECT_EQ(ended, c.after6 ? 1 : 0) << "a drag that ran tells its end, once";
        parent.removeChildComponent(&handle);
        parent.removeFromDesktop();
    }
}
} // namespace

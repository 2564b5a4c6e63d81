/*
 * Moves a real JUCE panel between a main window and its own desktop window and checks what each
 * move leaves behind. The fixture owns the components and records each change of the detached
 * state in a list, so tests can tell how often and in what order notifications came. Reattaching
 * may fade first, and the fade advances only while the test pumps messages. The last test drives
 * the same window through the dock controller and the close bridge, which share one transition
 * flag.
 */
#include "ovk/trevane/detachable/DetachableWindow.h"
#include "ovk/trevane/detachable/DetachableDockController.h"
#include "ovk/trevane/detachable/DetachablePanelWorkflow.h"

#include "JucePrinters.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ovk::trevane;

namespace
{
// A panel docked in a main window, with a detachable window for it.
class DetachableWindowTest : public ::testing::Test
{
protected:
    // The panel is docked in a visible main window before the DetachableWindow gets it. That
    // object receives plain pointers to fixture members, so the panel and main window have to
    // outlive it.
    void SetUp() override
    {
        main.setBounds(100, 100, 800, 500);
        main.addToDesktop(0);
        main.setVisible(true);
        panel.setBounds(0, 0, 700, 300);
        panel.addAndMakeVisible(child);
        main.addAndMakeVisible(panel);
        window = std::make_unique<DetachableWindow>("Sound editor");
        window->setContent(&panel, &main);
        window->onDetachedChanged_ = [this](bool detached) { notifications.push_back(detached); };
    }

    void TearDown() override
    {
        // Goes first, while the panel and the main window it points to still exist and main is
        // still on the desktop.
        window.reset();
        main.removeFromDesktop();
    }

    // Declared first so that it is destroyed last: the components below need JUCE's GUI set up for
    // their whole life.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::Component main;
    juce::Component panel;
    juce::Component child;
    std::unique_ptr<DetachableWindow> window;
    std::vector<bool> notifications;
};
} // namespace

TEST_F(DetachableWindowTest, DetachAndReattachNotifyOnceEach)
{
    window->detach();
    ASSERT_TRUE(window->isDetached());
    ASSERT_NE(window->detachedWindow(), nullptr);
    EXPECT_TRUE(window->detachedWindow()->isOnDesktop());
    EXPECT_TRUE(panel.isVisible() && child.isVisible());
    // A second detach changes nothing, so the list still holds a single true.
    window->detach();
    EXPECT_EQ(notifications, (std::vector<bool>{true}));

    window->reattach();
    EXPECT_FALSE(window->isDetached());
    // Reattaching releases the panel and leaves it without a parent; putting it back into the main
    // window is up to the caller.
    EXPECT_EQ(panel.getParentComponent(), nullptr);
    window->reattach();
    EXPECT_EQ(notifications, (std::vector<bool>{true, false}));
}

TEST_F(DetachableWindowTest, RememberedBoundsLeftOfTheScreenOpenAtItsEdge)
{
    const auto user = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // Starts 300 pixels left of the usable area. Only x is pulled to the edge, while y keeps its
    // offset of 50.
    window->setInitialWindowBounds({user.getX() - 300, user.getY() + 50, 700, 300});
    window->detach();
    const auto bounds = window->getDetachedWindowBounds();
    EXPECT_EQ(bounds.getX(), user.getX());
    EXPECT_EQ(bounds.getY(), user.getY() + 50);
    window->reattach();
    EXPECT_TRUE(window->rememberedWindowBounds().isEmpty()) << "a reattach forgets the bounds";

    window->detach();
    const auto centred = window->getDetachedWindowBounds();
    EXPECT_EQ(centred.getCentreX(), user.getCentreX()) << "no remembered bounds: centred";
}

TEST_F(DetachableWindowTest, MovesSmallerThanTheMinimumAreNotRemembered)
{
    window->setMinimumSize(640, 222);
    window->detach();
    auto* detached = window->detachedWindow();
    detached->setBounds(50, 60, 700, 300);
    EXPECT_EQ(window->rememberedWindowBounds(), juce::Rectangle<int>(50, 60, 700, 300));
    // Calls the bounds callback by hand with a width of 600, below the minimum of 640. The earlier
    // bounds stay remembered, which is why the saved width further down is 700.
    detached->onBoundsChanged_(juce::Rectangle<int>(10, 10, 600, 300));
    EXPECT_EQ(window->rememberedWindowBounds(), juce::Rectangle<int>(50, 60, 700, 300));

    juce::ValueTree state("state");
    window->saveWindowState(state, "sound");
    EXPECT_TRUE(static_cast<bool>(state["sound_detached"]));
    EXPECT_EQ(static_cast<int>(state["sound_width"]), 700);
}

TEST_F(DetachableWindowTest, SmallPanelsOpenAtTheDefaultSize)
{
    // A 100 by 80 panel is below the 300 by 290 minimum, so the default size applies, itself
    // raised to the minimum: the width stays 500, the height goes from 200 to 290.
    panel.setSize(100, 80);
    window->setMinimumSize(300, 290);
    window->setDefaultSize(500, 200);
    window->detach();
    const auto* detached = window->detachedWindow();
    EXPECT_EQ(detached->getWidth(), 500);
    EXPECT_EQ(detached->getHeight(), 290);
}

TEST_F(DetachableWindowTest, AFullFadeReattachesBeforeTheCompletion)
{
    window->detach();
    std::vector<float> alphas;
    auto* detached = window->detachedWindow();
    bool completed = false;
    bool notifiedBeforeCompletion = false;
    window->reattachWithAnimation(
        [&]
        {
            completed = true;
            // Two entries, true from the detach and false from the reattach, prove that the
            // notification came before the completion.
            notifiedBeforeCompletion = notifications.size() == 2;
        });
    EXPECT_FLOAT_EQ(detached->getAlpha(), 1.0f);
    EXPECT_TRUE(window->isDetached()) << "the fade runs first";
    ASSERT_TRUE(pumpMessagesUntil([&] { return completed; }, 2000));
    EXPECT_TRUE(notifiedBeforeCompletion);
    EXPECT_FALSE(window->isDetached());
}

TEST_F(DetachableWindowTest, FadeCompletionsWithoutAFadeRunAtOnce)
{
    bool completed = false;
    window->reattachWithAnimation([&] { completed = true; });
    EXPECT_TRUE(completed) << "docked: at once";

    window->setAnimateReattach(false);
    window->detach();
    completed = false;
    // The last notification has to be false already when this runs, so the flag checks the order
    // as well as the call.
    window->reattachWithAnimation([&] { completed = notifications.back() == false; });
    EXPECT_TRUE(completed) << "no fade: reattached first, then completed";
}

TEST_F(DetachableWindowTest, DestroyingTheWindowMidFadeNeverCompletes)
{
    window->detach();
    bool completed = false;
    window->reattachWithAnimation([&] { completed = true; });
    pumpMessagesFor(40);
    // Removes the entry left by the detach, so that anything added by the destruction or by a late
    // fade step would show.
    notifications.clear();
    window.reset();
    // Keeps the message loop going after the destruction, to give a leftover fade step the chance
    // to run.
    pumpMessagesFor(250);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(notifications.empty());
    EXPECT_EQ(panel.getParentComponent(), nullptr);
}

TEST_F(DetachableWindowTest, AWindowReplacedMidFadeOnlyCompletes)
{
    window->detach();
    int completions = 0;
    window->reattachWithAnimation([&] { ++completions; });
    pumpMessagesFor(40);
    window->setContent(&panel, &main); // a new window for the same panel
    // The callback of the interrupted fade still has to arrive, or a caller waiting for it would
    // hang in its transition.
    ASSERT_TRUE(pumpMessagesUntil([&] { return completions > 0; }, 1000));
    EXPECT_TRUE(window->isDetached()) << "the new window was neither faded nor closed";
    EXPECT_FLOAT_EQ(window->detachedWindow()->getAlpha(), 1.0f);
}

TEST_F(DetachableWindowTest, DragStartDistanceIsNeverNegative)
{
    window->setDragStartDistance(-5);
    window->detach();
    auto* handle = window->detachedWindow()->contentWrapper_->dragHandle_.get();
    // The -5 set before the detach reaches the handle as 0. With no handle area set, the handle
    // covers the full width at a height of 12.
    EXPECT_EQ(handle->dragStartDistance_, 0);
    EXPECT_EQ(handle->getBounds(),
              juce::Rectangle<int>(0, 0, window->detachedWindow()->contentWrapper_->getWidth(), 12));
    window->setDragHandleArea({0, 0, 700, 40});
    EXPECT_EQ(handle->getHeight(), 40);
    // An area wholly outside the content leaves an empty handle.
    window->setDragHandleArea({5000, 5000, 10, 10});
    EXPECT_EQ(handle->getBounds(), juce::Rectangle<int>());
}

TEST_F(DetachableWindowTest, DockingThroughTheControllerCompletesOnce)
{
    bool transition = false;
    int completions = 0;
    window->setAnimateReattach(false);
    // The bridge and the controller both get this routine, so a dock finished by each of them
    // would count 2.
    const auto complete = [&]
    {
        ++completions;
        transition = false; // the user's reattach routine clears the flag
        main.addAndMakeVisible(panel);
    };
    window->detach();
    makeCanonicalCloseReattachInstaller([this] { return window.get(); }, &transition, complete)();

    CanonicalDetachableDockControllerConfig config;
    config.isEnabled = [] { return true; };
    config.window = [this] { return window.get(); };
    config.transitionFlag = &transition;
    config.completeReattach = complete;
    config.isInDropZone = [] { return true; };
    config.dropZoneFeedback = [](bool) {};
    auto controller = makeCanonicalDetachableDockController(config);
    // The drag state comes from the window's handle.
    window->detachedWindow()->contentWrapper_->dragHandle_->dragging_ = true;
    // The first tick sees a drag inside the zone and the second sees it released there, which
    // docks. With the animation off, the reattach is finished before that tick returns.
    controller->tick();
    window->detachedWindow()->contentWrapper_->dragHandle_->dragging_ = false;
    controller->tick();
    EXPECT_FALSE(window->isDetached());
    EXPECT_EQ(completions, 1) << "the close bridge and the reattach's completion finish one dock";
    EXPECT_EQ(panel.getParentComponent(), &main);
}

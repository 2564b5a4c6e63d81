/*
 * Checks the callback sequences that detach and reattach a panel, the adapters that feed them, and
 * the controller that docks a window released in a drop zone. Most tests use no real window:
 * callbacks append text to a list, so one comparison covers both the calls and their order. The
 * controller acts only in tick, which compares the drag state with that of earlier ticks, so tests
 * change the fake state and then tick. The last two tests need JUCE's GUI for a real overlay and
 * content wrapper.
 */
#include "ovk/trevane/detachable/DetachableDockController.h"
#include "ovk/trevane/detachable/DetachablePanelWorkflow.h"
#include "ovk/trevane/detachable/DetachableWindow.h"
#include "ovk/trevane/detachable/DetachableWindowCallbacks.h"

#include "JucePrinters.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ovk::trevane;

namespace
{
using Calls = std::vector<std::string>;

// Every callback of the detach sequence, recording its call.
CanonicalDetachCallbacks recordingDetach(Calls& calls, juce::Component* content, juce::Component* secondary)
{
    // The lambdas keep a reference to the list, so it has to outlive the returned callbacks. The
    // content pointers go in as given, which lets a test pass null for one of them.
    CanonicalDetachCallbacks c;
    c.setToggleEnabled = [&calls](bool on) { calls.push_back(on ? "enable(true)" : "enable(false)"); };
    c.setContainerContent = [&calls](juce::Component* p)
    { calls.push_back(p == nullptr ? "container(null)" : "container(panel)"); };
    c.content = content;
    c.applyDetachedSize = [&calls](int w, int h)
    { calls.push_back("size(" + std::to_string(w) + "," + std::to_string(h) + ")"); };
    c.setWindowContent = [&calls](juce::Component*, juce::Component*) { calls.push_back("window content"); };
    c.secondaryContent = secondary;
    c.detachWindow = [&calls] { calls.push_back("detach"); };
    c.setContainerOpen = [&calls](bool open, bool animate)
    { calls.push_back(std::string("open(") + (open ? "true," : "false,") + (animate ? "true)" : "false)")); };
    c.ensureContentVisible = [&calls] { calls.push_back("ensure visible"); };
    c.setToggleLabel = [&calls](const juce::String& text) { calls.push_back("label " + text.toStdString()); };
    c.installCloseBridge = [&calls] { calls.push_back("bridge"); };
    c.relayout = [&calls] { calls.push_back("relayout"); };
    return c;
}
} // namespace

TEST(CanonicalWorkflow, DetachRunsItsStepsInOrder)
{
    juce::Component panel;
    juce::Component layer;
    Calls calls;
    // The toggle is disabled first and enabled last, so a click cannot start a second change
    // midway. The container lets go of the panel before the window takes it. The panel has no size
    // of its own here, and the sequence asks for 520 by 400.
    runCanonicalDetach(recordingDetach(calls, &panel, &layer));
    EXPECT_EQ(calls, (Calls{"enable(false)", "container(null)", "size(520,400)", "window content", "detach",
                            "open(false,true)", "ensure visible", "label \xe2\x86\x99 DOCK", "bridge",
                            "relayout", "enable(true)"}));

    // A required piece missing: nothing at all.
    calls.clear();
    runCanonicalDetach(recordingDetach(calls, &panel, nullptr));
    // Starts from a complete set and takes away just detachWindow. The empty list shows that the
    // required pieces are checked before the first step, so a refused detach cannot leave the
    // toggle disabled.
    auto noWindow = recordingDetach(calls, &panel, &layer);
    noWindow.detachWindow = nullptr;
    runCanonicalDetach(noWindow);
    EXPECT_TRUE(calls.empty());
}

TEST(CanonicalWorkflow, ReattachReopensTheContainerAroundThePanel)
{
    juce::Component panel;
    Calls calls;
    CanonicalReattachCallbacks c;
    c.setContainerOpen = [&](bool open, bool animate)
    { calls.push_back(std::string("open(") + (open ? "true," : "false,") + (animate ? "true)" : "false)")); };
    c.setContainerContent = [&](juce::Component*) { calls.push_back("container(panel)"); };
    c.content = &panel;
    c.onReattached = [&] { calls.push_back("reattached"); };
    c.setToggleLabel = [&](const juce::String& text) { calls.push_back("label " + text.toStdString()); };
    c.setTransitionFlag = [&](bool on) { calls.push_back(on ? "flag(true)" : "flag(false)"); };
    c.setToggleEnabled = [&](bool on) { calls.push_back(on ? "enable(true)" : "enable(false)"); };
    // The callbacks were assigned in another order than they run. The container closes without
    // animation, takes the panel and then opens animated; the flag and the toggle are released
    // last, once the panel is back.
    runCanonicalReattach(c);
    EXPECT_EQ(calls, (Calls{"open(false,false)", "container(panel)", "label \xe2\x86\x97 POP", "reattached",
                            "open(true,true)", "flag(false)", "enable(true)"}));
}

TEST(CanonicalWorkflow, ATransitionSkipsTheWholeToggle)
{
    bool transition = true;
    int before = 0;
    int detaches = 0;
    CanonicalDetachableWorkflowConfig config;
    config.transitionFlag = &transition;
    config.beforeToggle = [&] { ++before; };
    // The workflow keeps the pointer to the flag, so changing the local variable later is enough
    // to let the second toggle through.
    auto workflow = makeCanonicalDetachablePanelWorkflow(config);
    workflow.detach = [&] { ++detaches; };
    toggleDetachablePanel(workflow);
    // The flag is tested ahead of beforeToggle, so a skipped toggle has no side effects at all.
    EXPECT_EQ(before, 0);
    transition = false;
    toggleDetachablePanel(workflow);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(detaches, 1) << "no window getter: always the detach branch";
}

TEST(CanonicalWorkflow, CloseBridgeCompletesOnlyOnReattach)
{
    std::function<void(bool)> handler;
    Calls calls;
    CanonicalCloseReattachCallbacks c;
    // Keeps the handler instead of handing it to a window, so the test can send the state changes
    // itself.
    c.installDetachedChangedHandler = [&](std::function<void(bool)> h) { handler = std::move(h); };
    c.setTransitionFlag = [&](bool on) { calls.push_back(on ? "flag(true)" : "flag(false)"); };
    c.completeReattach = [&] { calls.push_back("complete"); };
    installCanonicalCloseReattachBridge(c);
    ASSERT_TRUE(handler);
    // The value true tells of a detach, which leaves nothing to finish. With false the flag goes
    // up before the completion runs, so the completion can clear it again.
    handler(true);
    EXPECT_TRUE(calls.empty());
    handler(false);
    EXPECT_EQ(calls, (Calls{"flag(true)", "complete"}));
}

TEST(CanonicalWorkflow, UtilitiesTolerateMissingPieces)
{
    int relayouts = 0;
    // Without a panel the relayout is skipped as well, whereas persisting without a window writes
    // no property but still lays out once.
    ensureDetachedContentVisibleAndRelayout(nullptr, [&] { ++relayouts; });
    EXPECT_EQ(relayouts, 0);
    juce::ValueTree tree("state");
    persistDetachableStateAndRelayout(nullptr, tree, "p", [&] { ++relayouts; });
    EXPECT_EQ(relayouts, 1);
    EXPECT_EQ(tree.getNumProperties(), 0);
    // With a null pointer the getter returns its fallback, here true, and the setter drops the
    // value.
    EXPECT_TRUE(makeBoolGetter(nullptr, true)());
    makeBoolSetter(nullptr)(true);

    // Window adapters over an empty getter or a getter that yields nothing.
    for (const WindowGetter& getter :
         {WindowGetter{}, WindowGetter([] { return static_cast<DetachableWindow*>(nullptr); })})
    {
        // Calling an empty std::function throws, so each adapter has to test the getter itself as
        // well as the pointer it returns.
        EXPECT_FALSE(makeIsDetachedChecker(getter)());
        EXPECT_FALSE(makeIsDetachedWindowDraggingChecker(getter)());
        EXPECT_TRUE(makeDetachedBoundsGetter(getter)().isEmpty());
        // There is no result to compare: the call passes by returning without a window.
        makeDetachWindowCallback(getter)();
        bool completed = false;
        makeRunWindowReattachWithAnimationCallback(getter)([&] { completed = true; });
        EXPECT_FALSE(completed) << "without a window the completion is dropped";
    }
}

namespace
{
// A dock controller over a window whose centre and drag state the test sets.
struct FakeDock
{
    bool enabled = true;
    bool detached = true;
    bool dragging = false;
    juce::Rectangle<int> bounds{0, 0, 100, 50};
    // The bounds are centred at (50, 25) and the zone at (149, 25), so the distance is 99 against
    // a radius of 100: just inside.
    DetachableDockController::DropZone zone{{50 + 99, 25}, 100.0f, true};
    // Holds one entry per call, so repeated feedback with the same value stays visible.
    std::vector<bool> feedback;
    int docks = 0;

    // The callbacks capture this, so the controller reads the fields as they are at each call. The
    // FakeDock has to outlive the controller and stay where it is.
    DetachableDockController make()
    {
        DetachableDockController::Callbacks c;
        c.isEnabled = [this] { return enabled; };
        c.isDetached = [this] { return detached; };
        c.getDetachedBounds = [this] { return bounds; };
        c.isDragging = [this] { return dragging; };
        c.getDropZone = [this] { return zone; };
        c.dropZoneFeedback = [this](bool on) { feedback.push_back(on); };
        c.onDock = [this] { ++docks; };
        return DetachableDockController(std::move(c));
    }
};
} // namespace

TEST(DockController, TheZoneIsAnOpenCircle)
{
    FakeDock dock;
    auto controller = dock.make();
    EXPECT_TRUE(controller.isDetachedWindowInDropZone()) << "99 px from the centre";
    // The distance is now 100, equal to the radius, and the edge itself counts as outside.
    dock.zone.centre.x = 50 + 100;
    EXPECT_FALSE(controller.isDetachedWindowInDropZone()) << "exactly on the circle";
    // The same 99 pixels, this time straight down, so the vertical distance is covered too.
    dock.zone.centre = {50, 25 + 99};
    EXPECT_TRUE(controller.isDetachedWindowInDropZone());
    dock.zone.valid = false;
    EXPECT_FALSE(controller.isDetachedWindowInDropZone());
    dock.zone.valid = true;
    dock.bounds = {};
    EXPECT_FALSE(controller.isDetachedWindowInDropZone());
}

TEST(DockController, DocksOnceAtTheFirstTickAfterAReleaseInTheZone)
{
    FakeDock dock;
    auto controller = dock.make();
    dock.dragging = true;
    // Feedback is sent at each tick of a drag, not just on entering the zone, and nothing docks
    // while the drag lasts.
    for (int i = 0; i < 3; ++i)
        controller.tick();
    EXPECT_EQ(dock.docks, 0);
    EXPECT_EQ(dock.feedback, (std::vector<bool>{true, true, true}));

    dock.dragging = false;
    controller.tick();
    EXPECT_EQ(dock.docks, 1);
    // The fake still says detached, as a window does while its reattach is fading, and these ticks
    // must not dock it again.
    controller.tick();
    controller.tick();
    EXPECT_EQ(dock.docks, 1) << "not again before the panel is back";

    // Once the gate closes (docked) and opens again, a new drag may dock again.
    dock.detached = false;
    controller.tick();
    // The tick with the gate closed also switches the feedback off, so no highlight stays behind.
    EXPECT_FALSE(dock.feedback.back());
    dock.detached = true;
    dock.dragging = true;
    controller.tick();
    dock.dragging = false;
    controller.tick();
    EXPECT_EQ(dock.docks, 2);
}

TEST(DockController, AReleaseOutsideTheZoneDocksNothing)
{
    FakeDock dock;
    // The window is centred at x 50, so the distance is 450 against a radius of 100.
    dock.zone.centre.x = 500;
    auto controller = dock.make();
    dock.dragging = true;
    controller.tick();
    dock.dragging = false;
    controller.tick();
    EXPECT_EQ(dock.docks, 0);
}

TEST(DockController, InterestFollowsTheGateAndTheDescription)
{
    FakeDock dock;
    auto controller = dock.make();
    juce::Component source;
    const juce::DragAndDropTarget::SourceDetails docking(juce::var("detached-window-dock"), &source, {});
    const juce::DragAndDropTarget::SourceDetails other(juce::var("something else"), &source, {});
    // Interest takes both a matching description and an open gate: the second check changes only
    // the description, the third only the gate.
    EXPECT_TRUE(controller.isInterestedInDragSource(docking, "detached-window-dock"));
    EXPECT_FALSE(controller.isInterestedInDragSource(other, "detached-window-dock"));
    dock.enabled = false;
    EXPECT_FALSE(controller.isInterestedInDragSource(docking, "detached-window-dock"));
}

TEST(DockController, SecondaryFeedbackWithoutAPrimaryOne)
{
    std::vector<std::string> calls;
    // Neither dropZoneFeedback nor isDragging is set, so the controller has to skip empty
    // callbacks and still reach the other feedback levels.
    DetachableDockController::Callbacks c;
    c.isEnabled = [] { return true; };
    c.isDetached = [] { return true; };
    c.secondaryFeedback = [&](bool on) { calls.push_back(on ? "2+" : "2-"); };
    c.tertiaryFeedback = [&](bool on) { calls.push_back(on ? "3+" : "3-"); };
    c.isInDropZone = [] { return true; };
    c.getDetachedBounds = [&]() -> juce::Rectangle<int>
    {
        ADD_FAILURE() << "the user's zone test replaces the bounds";
        return {};
    };
    DetachableDockController controller(std::move(c));
    controller.itemDragEnter();
    controller.itemDragExit();
    controller.tick();
    // Entering lights the secondary level alone, leaving clears both, and the tick, with the zone
    // test answering true, lights both.
    EXPECT_EQ(calls, (std::vector<std::string>{"2+", "2-", "3-", "2+", "3+"}));
}

TEST(DockController, ApertureZones)
{
    // The centre is the middle of the rectangle: 10 + 100 / 2 = 60 and 20 + 60 / 2 = 50. The
    // radius of 150 is larger than the aperture itself.
    const auto zone = makeApertureDropZone({10, 20, 100, 60}, 0, 1.0f, 150.0f);
    EXPECT_EQ(zone.centre, juce::Point<int>(60, 50));
    EXPECT_FLOAT_EQ(zone.radius, 150.0f);
    EXPECT_TRUE(zone.valid);
    // An empty rectangle gives an invalid zone, which the controller treats as never containing
    // the window.
    EXPECT_FALSE(makeApertureDropZone({}, 40, 1.0f, 150.0f).valid);
    // The factory returns a callable even when all its pieces are empty, and calling it yields an
    // invalid zone instead of an exception.
    EXPECT_FALSE(makeApertureDropZoneCallback({}, {}, {})().valid);
    EXPECT_FALSE(makeApertureDropZoneCallback({}, [] { return true; }, {})().valid) << "no aperture";
}

TEST(DropZoneOverlay, PulseFollowsPhaseHoverAndPress)
{
    juce::ScopedJuceInitialiser_GUI juce;
    DetachableWindow::DetachedDocumentWindow::DropZoneOverlay overlay;
    // An idle overlay at its starting phase gives 0.5. Hovering at a phase of half pi gives 0.85,
    // and a press on top of the hover raises that to 0.95, so the press shows even under the
    // pointer.
    EXPECT_FLOAT_EQ(overlay.pulse(), 0.5f);
    overlay.hovered_ = true;
    overlay.pulsePhase_ = juce::MathConstants<float>::halfPi;
    EXPECT_FLOAT_EQ(overlay.pulse(), 0.85f);
    overlay.pressed_ = true;
    EXPECT_FLOAT_EQ(overlay.pulse(), 0.95f);

    // A release outside the overlay after a press inside does not dock.
    int clicks = 0;
    overlay.onClick_ = [&] { ++clicks; };
    overlay.setBounds(0, 0, 200, 100);
    const auto now = juce::Time::getCurrentTime();
    // Builds a mouse event at a position in the overlay's own coordinates. With bounds of 200 by
    // 100, a release at x 300 is outside and one at (20, 20) is inside.
    const auto at = [&](float x, float y)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, y}, {}, 1.0f, 0.0f,
                                0.0f, 0.0f, 0.0f, &overlay, &overlay, now, {10.0f, 10.0f}, now, 1, false);
    };
    overlay.mouseDown(at(10, 10));
    overlay.mouseUp(at(300, 10));
    EXPECT_EQ(clicks, 0);
    overlay.mouseDown(at(10, 10));
    overlay.mouseUp(at(20, 20));
    EXPECT_EQ(clicks, 1);
}

TEST(ContentWrapper, ResizesWithinSixteenMillisecondsMergeIntoOneTrailingResize)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::Component content;
    ContentWrapper wrapper(&content);
    // The first resize reaches the content at once; the two that follow directly are held back and
    // only mark a resize as pending.
    wrapper.setSize(300, 200);
    EXPECT_EQ(content.getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
    wrapper.setSize(310, 200);
    wrapper.setSize(320, 210);
    EXPECT_EQ(content.getWidth(), 300) << "throttled";
    EXPECT_TRUE(wrapper.resizePending_);
    // The held-back resize needs the message loop to run. It uses the latest size, 320 by 210, so
    // the content skips the step of 310.
    pumpMessagesUntil([&] { return !wrapper.resizePending_; }, 500);
    EXPECT_EQ(content.getBounds(), juce::Rectangle<int>(0, 0, 320, 210));
    // The handle keeps its height of 12 and takes the new width, so the whole top edge stays
    // draggable.
    EXPECT_EQ(wrapper.dragHandle_->getBounds(), juce::Rectangle<int>(0, 0, 320, 12));
}

/*
 * Moves a sound panel between a layer on the desktop and a window of its own, and checks where the
 * panel ends up, which hooks run and what is left behind. The panel's callbacks toggle the dock;
 * dragging the window over the chalkboard docks it by either of two routes, a tick after the
 * release or a check posted when the drag ends. Tests separate the routes by clearing the hook or
 * by not ticking. These tests need a real display, as they open windows and pump messages.
 */
#include "pomwick/soundeditor/SoundPanelDock.h"
#include "../../ovk/trevane/MessagePump.h"
#include "SoundPanelFixture.h"
#include "ovk/trevane/detachable/ContentWrapper.h"
#include "ovk/trevane/detachable/DetachableWindow.h"
#include "ovk/trevane/detachable/DragHandle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using pomwick::ui::SoundPanel;
using pomwick::ui::SoundPanelDock;

// The panel docked over the chalkboard of a window-sized layer on the display, and its dock wired as
// the sound editor layer wires it: the placement button toggles, the close button docks.
class SoundPanelDocking : public SoundPanelFixture
{
protected:
    SoundPanelDocking()
    {
        // At a non-zero origin, screen and layer coordinates differ by (60, 40), so code that
        // mixes them up misses its target.
        layer.setBounds(60, 40, 1180, 718); // away from the screen's origin
        // Deliberately smaller than the 640 by 222 pop-out minimum, so that popping out has to
        // raise the size.
        panel->setBounds(40, 330, 600, 200);
        layer.addAndMakeVisible(*panel);
        SoundPanelDock::Layer hooks;
        // Both kinds of hook write to one list, so a test can check their order as well as their
        // arguments.
        hooks.setEditEnabled = [this](bool on) { calls.push_back(on ? "edit on" : "edit off"); };
        hooks.relayout = [this] { ++relayouts; };
        hooks.refreshKeyRouting = [this] { ++keyRoutings; };
        hooks.chalkboard = [] { return juce::Rectangle<int>(38, 358, 1104, 224); };
        hooks.boardDropArmed = [this](bool on) { calls.push_back(on ? "armed" : "disarmed"); };
        dock = std::make_unique<SoundPanelDock>(*panel, layer, hooks);
        panel->onPlacement = [this] { dock->toggle(); };
        panel->onClose = [this] { dock->toggle(); };
        layer.addToDesktop(0);
        layer.setVisible(true);
    }

    // The dock holds references to the panel and the layer and calls hooks that capture this
    // fixture, so it goes first, while all of them are alive. The layer then lets go of the panel,
    // which the base class owns.
    ~SoundPanelDocking() override
    {
        dock.reset();
        layer.removeAllChildren();
        layer.removeFromDesktop();
    }

    juce::TopLevelWindow* popOutWindow() const
    {
        // Searches JUCE's list of top-level windows by title and not through the dock, so a window
        // the dock has forgotten would still be found.
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* w = juce::TopLevelWindow::getTopLevelWindow(i);
                w->getName() == "Pomwick Tumblet - Sound editor")
                return w;
        return nullptr;
    }

    // Follows the dock's window without null checks, so the panel must be popped out when this is
    // called.
    ovk::trevane::DragHandle& handle() const
    {
        return *dock->window()->detachedWindow()->contentWrapper_->dragHandle_;
    }

    // The window's drag handle pressed and dragged so that the pointer ends at `screen`; released there
    // when asked. Under X11 the dragged window lies under the pointer, so no drop event reaches the
    // layer: docking comes from the ticks and the drag-ended hook.
    void dragWindowTo(juce::Point<int> screen, bool release)
    {
        auto& h = handle();
        const auto down = h.getLocalBounds().getCentre().toFloat();
        h.mouseDown(event(h, down, down));
        // The start is fixed in screen coordinates because the window moves with the drag.
        // Converting each target back to the handle's local space just before sending it keeps the
        // pointer on its path.
        const auto start = h.localPointToGlobal(down);
        // Four equal steps: from x 100 to x 500 the pointer passes 200, 300 and 400 and ends at
        // exactly 500.
        for (int step = 1; step <= 4; ++step)
        {
            const auto at = start + (screen.toFloat() - start) * (static_cast<float>(step) / 4.0f);
            h.mouseDrag(event(h, h.getLocalPoint(nullptr, at), down, juce::ModifierKeys::leftButtonModifier,
                              1, true));
        }
        ASSERT_TRUE(dock->window()->isBeingDragged());
        if (release)
            h.mouseUp(event(h, h.getLocalPoint(nullptr, screen.toFloat()), down, {}, 1, true));
    }

    // Just inside the drop zone's far corner: off it if the zone were taken in the wrong coordinates.
    juce::Point<int> zoneOnScreen() const
    {
        // The corner itself would be outside, since a rectangle excludes its right and bottom
        // edges; 10 px inward is clearly within.
        return layer.localPointToGlobal(dock->dropZone().getBottomRight() - juce::Point<int>(10, 10));
    }

    juce::Component layer;
    std::unique_ptr<SoundPanelDock> dock;
    std::vector<std::string> calls;
    int relayouts = 0;
    int keyRoutings = 0;
};
} // namespace

TEST_F(SoundPanelDocking, PopsOutWhereThePanelWasAndDocksByItsButtonOrCloseBox)
{
    // Taken before popping out, because afterwards the panel's screen bounds belong to the new
    // window.
    const auto docked = panel->getScreenBounds();
    panel->onPlacement();
    ASSERT_TRUE(dock->isDetached());
    auto* window = popOutWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isOnDesktop());
    EXPECT_NE(panel->getParentComponent(), &layer);
    EXPECT_EQ(panel->getTopLevelComponent(), window);
    EXPECT_TRUE(panel->detached);
    EXPECT_TRUE(panel->isShowing());
    EXPECT_TRUE(dock->panelShown());
    EXPECT_NE(dock->panelHelp(), nullptr) << "the pop-out has its own help tips";
    EXPECT_EQ(dock->rememberedSize(), juce::Rectangle<int>(0, 0, 640, 222)) << "raised to the minimum";
    EXPECT_GE(panel->getWidth(), 640);
    EXPECT_GE(panel->getHeight(), 222);
    EXPECT_EQ(window->getPosition(), docked.getPosition()) << "opens where the docked panel was";
    // Editing is switched off before the panel moves and on again afterwards, so one pop-out
    // leaves exactly this pair.
    EXPECT_EQ(calls, (std::vector<std::string>{"edit off", "edit on"}));
    EXPECT_GT(keyRoutings, 0);

    // The display server knows the window by its title.
    pumpMessagesFor(100);
    // This part needs the xdotool program: if it can't be started, the assertion ends the test
    // here.
    juce::ChildProcess search;
    ASSERT_TRUE(
        search.start(juce::StringArray{"xdotool", "search", "--name", "Pomwick Tumblet - Sound editor"}));
    EXPECT_TRUE(search.readAllProcessOutput().trim().isNotEmpty());
    if (const char* folder = std::getenv("POMWICK_SCREENSHOT_DIR"))
    {
        auto file = juce::File(folder).getChildFile("sound-window.png");
        // A JUCE file stream writes at the end of an existing file, so an old picture has to be
        // deleted first.
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(window->createComponentSnapshot(window->getLocalBounds()),
                                                  stream);
    }

    // The placement button docks it again: the panel is back on the layer and shown.
    panel->onPlacement();
    EXPECT_FALSE(dock->isDetached());
    EXPECT_EQ(popOutWindow(), nullptr);
    EXPECT_EQ(panel->getParentComponent(), &layer);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->detached);
    EXPECT_EQ(dock->panelHelp(), nullptr);

    // The window's close box docks too.
    panel->onPlacement();
    ASSERT_TRUE(dock->isDetached());
    // The window is fetched from the dock again, as the pointer from the first pop-out is stale
    // after docking.
    dock->window()->detachedWindow()->closeButtonPressed();
    EXPECT_FALSE(dock->isDetached());
    EXPECT_EQ(panel->getParentComponent(), &layer);
    EXPECT_TRUE(panel->isVisible());

    // And Escape in the panel, through its close callback.
    panel->onPlacement();
    ASSERT_TRUE(dock->isDetached());
    panel->onClose();
    EXPECT_FALSE(dock->isDetached());
    EXPECT_EQ(panel->getParentComponent(), &layer);
}

TEST_F(SoundPanelDocking, PoppingOutCancelsABoundaryDrag)
{
    panel->select(SoundPanel::Tab::object);
    set("sampleStart", 10.0f);
    panel->updateVisibility();
    auto* start = find<juce::Component>("sample-start-handle");
    ASSERT_NE(start, nullptr);
    const auto from = start->getLocalBounds().getCentre().toFloat();
    // The drag is left unfinished: the assertion after it finds a boundary still active, which is
    // what popping out must cancel.
    drag(*start, from, {{80.0f, 0.0f}}, juce::ModifierKeys::leftButtonModifier, false);
    ASSERT_GE(panel->activeBoundary, 0);
    ASSERT_GT(value("sampleStart"), 10.5f) << "the drag moved the start";

    panel->onPlacement();
    EXPECT_EQ(panel->activeBoundary, -1);
    EXPECT_FALSE(panel->boundaryEdit.has_value());
    // The value returns to the 10.0 set before the drag, so the unfinished edit is rolled back and
    // not committed.
    EXPECT_FLOAT_EQ(value("sampleStart"), 10.0f) << "the edit was cancelled";
    panel->onPlacement();
}

TEST_F(SoundPanelDocking, TwentyPopOutsAndDocksLeaveNoWindowBehind)
{
    // The count is compared with this starting figure and not with zero, so windows that were open
    // before the test don't matter.
    const int before = juce::TopLevelWindow::getNumTopLevelWindows();
    for (int i = 0; i < 20; ++i)
    {
        panel->onPlacement();
        ASSERT_TRUE(dock->isDetached()) << i;
        panel->onPlacement();
        ASSERT_FALSE(dock->isDetached()) << i;
    }
    // Gives posted messages a chance to run before the windows are counted.
    pumpMessagesFor(50);
    EXPECT_EQ(juce::TopLevelWindow::getNumTopLevelWindows(), before);
    EXPECT_EQ(panel->getParentComponent(), &layer);

    // Destroyed while popped out: the window goes first, the panel stays the layer's to delete.
    panel->onPlacement();
    dock.reset();
    EXPECT_EQ(popOutWindow(), nullptr);
    EXPECT_NE(panel.get(), nullptr);
}

TEST_F(SoundPanelDocking, ALateDropMessageAfterTheLayerIsGoneDoesNothing)
{
    panel->onPlacement();
    // The request is made while the dock exists and the dock is destroyed before messages are
    // pumped, so anything posted arrives with its target gone.
    dock->requestBoardDrop();
    dock.reset();
    pumpMessagesFor(50);
    EXPECT_EQ(popOutWindow(), nullptr);
}

TEST_F(SoundPanelDocking, ATickAfterADragEndedOverTheChalkboardDocks)
{
    panel->onPlacement();
    ASSERT_TRUE(dock->isDetached());
    dock->window()->onDragEnded_ = nullptr; // only the ticks may dock here
    // Drops the "edit off" and "edit on" left by the pop-out, so the list below holds just what
    // the drag causes.
    calls.clear();

    dragWindowTo(zoneOnScreen(), false);
    // Points are in the layer's coordinates. One pixel up and left of the zone is already refused,
    // so the zone has no margin there.
    EXPECT_TRUE(dock->takesPointWhileDragging(dock->dropZone().getCentre()));
    EXPECT_FALSE(dock->takesPointWhileDragging(dock->dropZone().getTopLeft() - juce::Point<int>(1, 1)));
    dock->tick();
    EXPECT_TRUE(dock->dropArmed()) << "the chalk frame shows while the window is over the board";
    EXPECT_EQ(calls, (std::vector<std::string>{"armed"}));
    EXPECT_TRUE(dock->isDetached()) << "nothing docks while the drag goes on";

    // With the hook cleared, this release alone docks nothing; the next tick has to notice that
    // the drag is over.
    auto& h = handle();
    h.mouseUp(event(h, h.getLocalPoint(nullptr, zoneOnScreen().toFloat()), {}, {}, 1, true));
    dock->tick();
    EXPECT_FALSE(dock->isDetached());
    EXPECT_FALSE(dock->dropArmed());
    EXPECT_EQ(panel->getParentComponent(), &layer);
    EXPECT_TRUE(panel->isVisible()) << "docked and shown over the chalkboard";
    EXPECT_FALSE(dock->takesPointWhileDragging(dock->dropZone().getCentre()));
}

TEST_F(SoundPanelDocking, TheDragEndedHookDocksOneTurnLaterWithoutATick)
{
    panel->onPlacement();
    ASSERT_TRUE(dock->isDetached());
    dragWindowTo(zoneOnScreen(), true);
    // Docking inside the mouse-up would destroy the window while its own handle is still handling
    // the event, so it must still be out here.
    EXPECT_TRUE(dock->isDetached()) << "the check runs one message-loop turn after the drag";
    // No tick is called, which leaves the hook as the route that docks; the wait gives up after
    // 1000 ms.
    ASSERT_TRUE(pumpMessagesUntil([&] { return !dock->isDetached(); }, 1000));
    EXPECT_EQ(panel->getParentComponent(), &layer);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(SoundPanelDocking, ADragThatEndsOffTheChalkboardLeavesTheWindowOut)
{
    panel->onPlacement();
    ASSERT_TRUE(dock->isDetached());
    // A point high in the layer, well above the chalkboard's top edge at y 358.
    const auto off = layer.localPointToGlobal(juce::Point<int>(600, 100));
    dragWindowTo(off, false);
    dock->tick();
    EXPECT_FALSE(dock->dropArmed());
    auto& h = handle();
    h.mouseUp(event(h, h.getLocalPoint(nullptr, off.toFloat()), {}, {}, 1, true));
    // The tick tries one docking route and the pumped messages the other; both have to decline.
    dock->tick();
    pumpMessagesFor(50);
    EXPECT_TRUE(dock->isDetached());

    // Over the board and back off it: the frame comes and goes.
    dragWindowTo(zoneOnScreen(), false);
    dock->tick();
    EXPECT_TRUE(dock->dropArmed());
    auto& again = handle();
    // The button is still down from dragWindowTo, so this carries on the same drag and doesn't
    // start a new one.
    again.mouseDrag(event(again, again.getLocalPoint(nullptr, off.toFloat()), {},
                          juce::ModifierKeys::leftButtonModifier, 1, true));
    dock->tick();
    EXPECT_FALSE(dock->dropArmed());
    again.mouseUp(event(again, again.getLocalPoint(nullptr, off.toFloat()), {}, {}, 1, true));
    dock->tick();
    pumpMessagesFor(50);
    EXPECT_TRUE(dock->isDetached());
}

TEST_F(SoundPanelDocking, TheNextPopOutTakesTheSizeTheWindowWasGivenAndOpensCentred)
{
    panel->onPlacement();
    auto* window = dock->window()->detachedWindow();
    ASSERT_NE(window, nullptr);
    const auto frame = window->getContentComponentBorder();
    // The remembered size is the panel's and not the window's, so the frame is added to make the
    // content 900 by 300.
    window->setSize(900 + frame.getLeftAndRight(), 300 + frame.getTopAndBottom());
    panel->onPlacement();
    ASSERT_FALSE(dock->isDetached());
    EXPECT_EQ(dock->rememberedSize(), juce::Rectangle<int>(0, 0, 900, 300));

    panel->onPlacement();
    ASSERT_TRUE(dock->isDetached());
    EXPECT_EQ(panel->getWidth(), 900);
    EXPECT_EQ(panel->getHeight(), 300);
    auto* again = dock->window()->detachedWindow();
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // The second pop-out keeps the size but not the place: it opens in the middle of the primary
    // display's usable area. One pixel is allowed for halving odd widths.
    EXPECT_NEAR(again->getBounds().getCentreX(), area.getCentreX(), 1) << "the toolkit forgot the bounds";
    panel->onPlacement();
}

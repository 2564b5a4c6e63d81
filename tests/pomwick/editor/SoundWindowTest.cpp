/*
 * Moves the sound panel between its docked place over the chalkboard and a window of its own, and
 * checks what the editor shows in each state. Every test starts docked, and the panel is popped
 * out through its placement callback. Some input is handed straight to components or callbacks;
 * the rest is made by xdotool with the display's own pointer and returns as window events, so
 * messages have to be pumped before its effect is seen. The tests therefore need a display and
 * that tool. Pictures are saved only when an environment variable names a folder.
 */
#include "../../ovk/trevane/MessagePump.h"
#include "EditorFixture.h"
#include "ovk/trevane/detachable/ContentWrapper.h"
#include "ovk/trevane/detachable/DetachableWindow.h"
#include "ovk/trevane/detachable/DragHandle.h"
#include "pomwick/controls/PaperLook.h"
#include "pomwick/help/HelpFor.h"
#include "pomwick/help/HelpHub.h"
#include "pomwick/soundeditor/SoundPanelDock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace
{
// The editor in a window of its own on the display, its sound panel shown over the chalkboard.
class SoundWindow : public EditorFixture
{
protected:
    // A failed assertion here keeps the test body from running, so the tests may use the layer and
    // its panel without checking them again.
    void SetUp() override
    {
        editor = open();
        editor->setTopLeftPosition(40, 30);
        editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible(true);
        layer = editor->soundEditorLayer();
        ASSERT_NE(layer, nullptr);
        layer->editSound().onClick();
        ASSERT_TRUE(layer->soundPanel().isShowing());
    }

    // This runs even after SetUp has failed, when there may be no editor yet. The window is taken
    // off the desktop while the editor is still alive.
    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }

    pomwick::ui::SoundPanel& panel() { return layer->soundPanel(); }
    pomwick::ui::SoundPanelDock& dock() { return layer->panelDock(); }

    static juce::MouseEvent event(juce::Component& c, juce::Point<float> at, juce::Point<float> down,
                                  juce::ModifierKeys mods)
    {
        // The clock is shared by all events and moves on by one millisecond for each, so no two
        // carry the same time and their order is plain.
        static juce::int64 tick = juce::Time::currentTimeMillis();
        const auto now = juce::Time(++tick);
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, &c, &c, now, down, now, 1, true);
    }

    // The display's own pointer moved onto the centre of `c` (and clicked there when asked), as a
    // person's pointer would: the application hears of it through its windows' events.
    static void pointAt(juce::Component& c, bool click = false)
    {
        const auto at = c.getScreenBounds().getCentre();
        const auto command =
            "xdotool mousemove " + juce::String(at.x) + " " + juce::String(at.y) + (click ? " click 1" : "");
        // A failure here returns from this helper only, and the caller goes on. Success means that
        // the command ran; the component hears of the pointer once messages are pumped.
        ASSERT_EQ(std::system(command.toRawUTF8()), 0);
    }

    // The docked panel's place on the board as the stage shows the board now.
    juce::Rectangle<int> placeOnTheBoard()
    {
        // The board is known in the stage's coordinates and is converted to the layer's, in which
        // the panel's bounds are given. The area is worked out anew at each call, so it follows a
        // resize or a hidden keyboard.
        const auto board = layer->getLocalArea(&editor->stage(), editor->stage().sketchLocalBounds());
        return pomwick::ui::dockedPanelArea(board, layer->getLocalBounds(), layer->layout().bottom);
    }

    // Counts the presentation frames the editor takes from now on.
    void countFrames()
    {
        auto& hook = editor->presentation().hooks.placeTargets;
        // The hook already in place is copied into the new one and still runs first, so the count
        // does not replace its work. Calling this twice would wrap the counter in itself and count
        // each frame double.
        hook = [this, placeTargets = hook]
        {
            if (placeTargets)
                placeTargets();
            ++frames;
        };
    }

    std::unique_ptr<PomwickEditor> editor;
    // Borrowed from the editor, and valid only while the editor lives.
    pomwick::ui::SoundEditorLayer* layer = nullptr;
    int frames = 0;
};

void saveScreenshot(juce::Component& c, const char* name)
{
    if (const char* folder = std::getenv("POMWICK_SCREENSHOT_DIR"))
    {
        auto file = juce::File(folder).getChildFile(name);
        // A JUCE file stream appends to an existing file, so an old picture has to be deleted
        // first.
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(c.createComponentSnapshot(c.getLocalBounds()), stream);
    }
}
} // namespace

TEST_F(SoundWindow, PopsOutKeysStillPlayAndEscapeDocks)
{
    // Kept from before the panel pops out: it locates the area the panel must give up, and later
    // the place it must return to.
    const auto docked = panel().getBounds();
    panel().onPlacement();
    ASSERT_TRUE(dock().isDetached());
    auto* window = dock().window()->detachedWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getName(), "Pomwick Tumblet - Sound editor");
    EXPECT_EQ(layer->editSound().getButtonText(), "Show sound window");
    const auto holes = editor->stage().controlOverlays();
    // The docked area is in the layer's coordinates and the overlays are in the stage's, hence the
    // conversion.
    EXPECT_FALSE(holes.containsRectangle(editor->stage().getLocalArea(layer, docked)))
        << "the popped-out panel leaves the board to the stage";

    // With the pop-out window focused, the computer keys still play.
    window->getPeer()->grabFocus();
    window->grabKeyboardFocus();
    // The change of focus is given time to arrive before the key goes down.
    pumpMessagesFor(50);
    // The notification below says that some key changed but not which one, so the key table has to
    // be updated before it. Key 65 then holds note 48 until the table is cleared and the release
    // is reported.
    keysDown()[65] = true; // A
    window->getPeer()->handleKeyUpOrDown(true);
    EXPECT_EQ(editor->noteHolds().count(48), 1u);
    keysDown()[65] = false;
    window->getPeer()->handleKeyUpOrDown(false);
    EXPECT_EQ(editor->noteHolds().count(48), 0u);

    // The edit button only brings the window forward.
    layer->editSound().onClick();
    EXPECT_TRUE(dock().isDetached());

    // Escape in the panel runs its close callback, which docks it, shown over the chalkboard.
    panel().onClose();
    EXPECT_FALSE(dock().isDetached());
    EXPECT_EQ(panel().getParentComponent(), layer);
    EXPECT_TRUE(panel().isShowing());
    EXPECT_EQ(panel().getBounds(), docked);
    EXPECT_EQ(layer->editSound().getButtonText(), "Show drawing");
}

// The whole drag is played on the pop-out's handle: press, four moves to the middle of the drop
// zone, a wait until the dock is armed, and release. Docking is waited for too, since it need not
// be complete when mouseUp returns.
TEST_F(SoundWindow, DraggedOverTheChalkboardItArmsTheFrameAndDocksWhenReleasedThere)
{
    panel().onPlacement();
    ASSERT_TRUE(dock().isDetached());
    auto& handle = *dock().window()->detachedWindow()->contentWrapper_->dragHandle_;
    const auto zone = dock().dropZone();
    // The zone is in the layer's coordinates, but the handle is in another window, so the two meet
    // in screen coordinates.
    const auto target = layer->localPointToGlobal(zone.getCentre()).toFloat();
    const auto down = handle.getLocalBounds().getCentre().toFloat();
    const auto mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    handle.mouseDown(event(handle, down, down, mods));
    const auto start = handle.localPointToGlobal(down);
    // The steps lie at 25, 50, 75 and 100 percent of the way in screen space. Each is converted to
    // the handle's coordinates only when it is sent, because the handle may have moved with its
    // window since the step before.
    for (int step = 1; step <= 4; ++step)
        handle.mouseDrag(event(
            handle, handle.getLocalPoint(nullptr, start + (target - start) * (step / 4.0f)), down, mods));
    ASSERT_TRUE(dock().window()->isBeingDragged());
    EXPECT_TRUE(layer->hitTest(zone.getCentreX(), zone.getCentreY())) << "the board takes the drop";
    // Two units outside the zone's corner the layer lets the point through, so it takes no more
    // than the zone itself.
    EXPECT_FALSE(layer->hitTest(zone.getX() - 2, zone.getY() - 2));

    ASSERT_TRUE(pumpMessagesUntil([&] { return dock().dropArmed(); }, 1000)) << "the layer's ticks arm it";
    EXPECT_TRUE(editor->surfaces().boardDropArmed) << "the board says \"Release to dock\"";
    if (const char* folder = std::getenv("POMWICK_SCREENSHOT_DIR"))
    {
        auto file = juce::File(folder).getChildFile("board-armed.png");
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(editor->createComponentSnapshot(editor->getLocalBounds()),
                                                  stream);
    }
    handle.mouseUp(event(handle, handle.getLocalPoint(nullptr, target), down, {}));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !dock().isDetached(); }, 1000));
    EXPECT_FALSE(dock().dropArmed());
    EXPECT_FALSE(editor->surfaces().boardDropArmed);
    EXPECT_EQ(panel().getParentComponent(), layer);
    EXPECT_TRUE(panel().isShowing());
    EXPECT_FALSE(dock().takesPointWhileDragging(zone.getCentre())) << "the board is the panel's again";
}

TEST_F(SoundWindow, ThePopOutsDragAreaFollowsItsHeaderAndDockTakesThePointer)
{
    panel().onPlacement();
    ASSERT_TRUE(dock().isDetached());
    auto* window = dock().window()->detachedWindow();
    auto& wrapper = *window->contentWrapper_;
    const auto& handle = *wrapper.dragHandle_;
    // The window is wider than the panel by its frame. Measured once and added to each width
    // below, it makes the panel itself come out at exactly the width under test.
    const int frameWidth = window->getWidth() - panel().getWidth();
    // From wide to the narrowest the window allows: the drag area is the header's free stretch and
    // leaves every button and readout of the header to the pointer.
    for (const int width : {1000, 860, 760, 700, 640})
    {
        SCOPED_TRACE(width);
        window->setSize(width + frameWidth, window->getHeight());
        // The new size may reach the panel later than the call, so it is waited for before the
        // header is measured.
        ASSERT_TRUE(pumpMessagesUntil([&] { return panel().getWidth() == width; }, 5000));
        const auto header = panel().headerLayout();
        // The handle's bounds are relative to the wrapper and the header's cells to the panel;
        // they can be compared only after this conversion.
        const auto dragArea = panel().getLocalArea(&wrapper, handle.getBounds());
        EXPECT_EQ(dragArea, header.dragArea);
        for (const auto& cell : {header.focus, header.output, header.placement, header.close})
            EXPECT_FALSE(dragArea.intersects(cell)) << cell.toString();
    }
    saveScreenshot(*window, "pop-out-narrowed.png");

    // "Dock", pressed with the pointer in the narrowed window, docks the panel on the board.
    auto* placement = panel().findChildWithID("sound-placement");
    ASSERT_NE(placement, nullptr);
    // A click by the display's pointer goes to whatever lies on top. It would miss the button if
    // the drag area covered it, which calling the callback directly would not show.
    pointAt(*placement, true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return !dock().isDetached(); }, 5000)) << "\"Dock\" did not dock";
    EXPECT_EQ(panel().getParentComponent(), layer);
    EXPECT_TRUE(panel().isShowing());
    EXPECT_EQ(panel().getBounds(), placeOnTheBoard());
}

TEST_F(SoundWindow, TheDockedPanelSitsOnTheBoardAfterKeysAndAResize)
{
    countFrames();
    const auto opening = panel().getBounds();
    ASSERT_EQ(opening, placeOnTheBoard()) << "the panel opens on the board";
    const auto keys = [this]
    {
        // The state is noted before the click and the wait is for its opposite, so the same step
        // serves for hiding and for showing.
        const bool shown = layer->keyboardShown();
        pointAt(layer->keys(), true);
        ASSERT_TRUE(pumpMessagesUntil([&] { return layer->keyboardShown() != shown; }, 5000));
    };
    const auto resize = [this](int width, int height)
    {
        // The native window handle is passed as a decimal number, the form in which xdotool takes
        // a window id.
        const auto command =
            "xdotool windowsize " +
            juce::String(reinterpret_cast<juce::pointer_sized_int>(editor->getWindowHandle())) + " " +
            juce::String(width) + " " + juce::String(height);
        ASSERT_EQ(std::system(command.toRawUTF8()), 0);
        ASSERT_TRUE(pumpMessagesUntil([&] { return editor->getWidth() == width; }, 5000));
    };
    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* screenshot;
    };
    // The steps build on one another and must keep their order. The second undoes the first and
    // the fourth undoes the third, so the editor ends at its opening size with the keyboard shown,
    // as the last check requires.
    const Step steps[] = {
        {"\"Keys\" hides the keyboard", keys, "docked-keys-hidden.png"},
        {"\"Keys\" shows it again", keys, "docked-keys-shown.png"},
        {"a larger window", [&] { resize(1500, 900); }, "docked-larger.png"},
        {"the opening size again", [&] { resize(1180, 718); }, "docked-opening-size.png"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(panel().getBounds(), placeOnTheBoard()) << "as the step is taken";
        // The stage moves its board at its frames: the panel is on it after each of them.
        const int seen = frames;
        // The first check comes right after the step and the second after two more counted frames,
        // so a panel that is right at once but left behind when the board moves is caught as well.
        ASSERT_TRUE(pumpMessagesUntil([&] { return frames >= seen + 2; }, 5000));
        EXPECT_EQ(panel().getBounds(), placeOnTheBoard()) << "after the stage's frames";
        saveScreenshot(*editor, step.screenshot);
    }
    EXPECT_EQ(panel().getBounds(), opening) << "back at the opening size, the panel is where it opened";
}

TEST_F(SoundWindow, HelpTipsReadTheSameDockedAndPoppedOut)
{
    auto* tab = panel().findChildWithID("sound-tab-0");
    ASSERT_NE(tab, nullptr);
    const auto text = pomwick::ui::helpFor(*tab);
    ASSERT_EQ(text, "Wave: the synth voice under the object");
    // The tip as the paper look draws that text at the size it is shown.
    const auto expected = [&text](const juce::Component& tip)
    {
        juce::Image image(juce::Image::ARGB, tip.getWidth(), tip.getHeight(), true);
        juce::Graphics g(image);
        pomwick::ui::PaperLook::shared().drawTooltip(g, text, tip.getWidth(), tip.getHeight());
        return image;
    };
    // Sizes are compared first, so the pixel loop works on images of equal bounds. There is no
    // tolerance: one differing pixel is enough to fail.
    const auto same = [](const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return false;
        return true;
    };
    const auto restOn = [&](pomwick::ui::HelpHub& hub)
    {
        // The hub is told that it is in the foreground, so the tip does not depend on which
        // application the display has in front.
        hub.isForeground = [] { return true; };
        pointAt(*tab);
        EXPECT_TRUE(pumpMessagesUntil([&] { return hub.isVisible(); }, 5000)) << "no tip showed";
        return hub.createComponentSnapshot(hub.getLocalBounds());
    };

    auto& editorHelp = *editor->helpHub();
    const auto docked = restOn(editorHelp);
    EXPECT_TRUE(same(docked, expected(editorHelp))) << "the docked tip is not its help text in paper";
    saveScreenshot(*editor, "tip-docked.png");

    // The pointer leaves the tab before the panel pops out, so its return in the new window is a
    // fresh move onto it. The tab is the same component in both places; pointAt reads its screen
    // position anew.
    pointAt(layer->keys());
    panel().onPlacement();
    ASSERT_TRUE(dock().isDetached());
    ASSERT_NE(dock().panelHelp(), nullptr);
    // The pop-out's tips come from the dock's own hub, taken only once the panel is detached.
    auto& windowHelp = *dock().panelHelp();
    const auto popped = restOn(windowHelp);
    EXPECT_TRUE(same(popped, expected(windowHelp))) << "the popped-out tip is not its help text in paper";
    EXPECT_TRUE(same(popped, docked)) << "the tip reads differently in the pop-out";
    saveScreenshot(*dock().window()->detachedWindow(), "tip-popped-out.png");
}

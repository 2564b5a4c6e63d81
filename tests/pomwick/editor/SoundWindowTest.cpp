#include "../../ovk/trevane/MessagePump.h"
#include "EditorFixture.h"
#include "ovk/trevane/detachable/ContentWrapper.h"
#include "ovk/trevane/detachable/DetachableWindow.h"
#include "ovk/trevane/detachable/DragHandle.h"
#include "pomwick/soundeditor/SoundPanelDock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// The editor in a window of its own on the display, its sound panel shown over the chalkboard.
class SoundWindow : public EditorFixture
{
protected:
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
        static juce::int64 tick = juce::Time::currentTimeMillis();
        const auto now = juce::Time(++tick);
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, &c, &c, now, down, now, 1, true);
    }

    std::unique_ptr<PomwickEditor> editor;
    pomwick::ui::SoundEditorLayer* layer = nullptr;
};
} // namespace

TEST_F(SoundWindow, PopsOutKeysStillPlayAndEscapeDocks)
{
    const auto docked = panel().getBounds();
    panel().onPlacement();
    ASSERT_TRUE(dock().isDetached());
    auto* window = dock().window()->detachedWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getName(), "Pomwick Tumblet - Sound editor");
    EXPECT_EQ(layer->editSound().getButtonText(), "Show sound window");
    const auto holes = editor->stage().controlOverlays();
    EXPECT_FALSE(holes.containsRectangle(editor->stage().getLocalArea(layer, docked)))
        << "the popped-out panel leaves the board to the stage";

    // With the pop-out window focused, the computer keys still play.
    window->getPeer()->grabFocus();
    window->grabKeyboardFocus();
    pumpMessagesFor(50);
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

TEST_F(SoundWindow, DraggedOverTheChalkboardItArmsTheFrameAndDocksWhenReleasedThere)
{
    panel().onPlacement();
    ASSERT_TRUE(dock().isDetached());
    auto& handle = *dock().window()->detachedWindow()->contentWrapper_->dragHandle_;
    const auto zone = dock().dropZone();
    const auto target = layer->localPointToGlobal(zone.getCentre()).toFloat();
    const auto down = handle.getLocalBounds().getCentre().toFloat();
    const auto mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    handle.mouseDown(event(handle, down, down, mods));
    const auto start = handle.localPointToGlobal(down);
    for (int step = 1; step <= 4; ++step)
        handle.mouseDrag(event(
            handle, handle.getLocalPoint(nullptr, start + (target - start) * (step / 4.0f)), down, mods));
    ASSERT_TRUE(dock().window()->isBeingDragged());
    EXPECT_TRUE(layer->hitTest(zone.getCentreX(), zone.getCentreY())) << "the board takes the drop";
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

// The sound panel in a window of its own on the display, pressed and keyed through the window as the
// system does: where the arrow keys go after a press, which look every menu and list opens in, and the
// pop-out window's smallest size.
#include "../../ovk/trevane/MessagePump.h"
#include "SoundPanelFixture.h"

#include "ovk/trevane/detachable/DetachableWindow.h"
#include "pomwick/controls/EnvelopeGraph.h"
#include "pomwick/controls/ParameterReadout.h"
#include "pomwick/soundeditor/SoundPanelDock.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace panel_on_display_test
{
using pomwick::ui::SoundPanel;
using Tab = SoundPanel::Tab;

class PanelOnDisplay : public SoundPanelFixture
{
protected:
    PanelOnDisplay()
    {
        panel->setTopLeftPosition(40, 40);
        panel->addToDesktop(0);
        panel->setVisible(true);
    }

    ~PanelOnDisplay() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessagesUntil([this] { return openMenu() == nullptr; }, 2000);
        panel->removeFromDesktop();
    }

    // A press and release at a point of `c`, fed to the panel's window.
    void press(juce::Component& c, juce::Point<int> at,
               juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        const auto inPanel = panel->getLocalPoint(&c, at).toFloat();
        feed(inPanel, {});
        feed(inPanel, button);
        feed(inPanel, {});
    }

    void press(juce::Component& c) { press(c, c.getLocalBounds().getCentre()); }

    void key(int code) { panel->getPeer()->handleKeyPress(juce::KeyPress(code)); }

    // The popup menu window on the display, if one is open.
    juce::Component* openMenu() const
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent(i);
                c != panel.get() && c->isVisible() && dynamic_cast<juce::TopLevelWindow*>(c) == nullptr)
                return c;
        return nullptr;
    }

    // Whether the open menu is drawn on paper: mostly light, none of JUCE's stock dark menu.
    ::testing::AssertionResult menuOnPaper(const juce::String& what)
    {
        auto* menu = openMenu();
        if (menu == nullptr)
            return ::testing::AssertionFailure() << what << ": no menu opened";
        const auto picture = menu->createComponentSnapshot(menu->getLocalBounds(), true, 1.0f);
        keepPanelPicture(picture, "menu " + what, 1.0f);
        int light = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                light += picture.getPixelAt(x, y).getBrightness() > 0.8f ? 1 : 0;
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessagesUntil([this] { return openMenu() == nullptr; }, 2000);
        if (light * 2 > picture.getWidth() * picture.getHeight())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << what << ": the menu is dark (" << light << " light pixels of "
                                             << picture.getWidth() * picture.getHeight() << ")";
    }

    juce::ComboBox& waveSource() const
    {
        auto* box = dynamic_cast<juce::ComboBox*>(findByName(*panel, "Wave source"));
        EXPECT_NE(box, nullptr);
        return *box;
    }

private:
    void feed(juce::Point<float> at, juce::ModifierKeys buttons)
    {
        static juce::int64 tick = juce::Time::currentTimeMillis();
        panel->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                           juce::MouseInputSource::defaultPressure,
                                           juce::MouseInputSource::defaultOrientation, ++tick);
    }
};

TEST_F(PanelOnDisplay, AfterPickingAWaveSourceTheArrowKeysStepThePages)
{
    auto& box = waveSource();
    press(box);
    ASSERT_TRUE(pumpMessagesUntil([this] { return openMenu() != nullptr; }, 2000)) << "the list opens";
    // Sine is picked from the list; the list closes.
    box.setSelectedId(3, juce::sendNotificationSync);
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(pumpMessagesUntil([this] { return openMenu() == nullptr; }, 2000));
    const float family = value("bodySourceFamily"), classic = value("bodyClassicSource");

    key(juce::KeyPress::rightKey);
    EXPECT_EQ(panel->page, Tab::object) << "Right steps the page";
    EXPECT_EQ(box.getSelectedId(), 3) << "and leaves the source alone";
    EXPECT_EQ(value("bodySourceFamily"), family);
    EXPECT_EQ(value("bodyClassicSource"), classic);
    key(juce::KeyPress::leftKey);
    EXPECT_EQ(panel->page, Tab::wave);
}

TEST_F(PanelOnDisplay, AfterAPressOnAnEmptyPartOfAGraphTheArrowKeysStepThePages)
{
    find<juce::Button>("body-envelope-view")->onClick();
    ASSERT_EQ(panel->waveView, 1);
    auto* graph = [this]() -> pomwick::ui::EnvelopeGraph*
    {
        for (auto* child : panel->getChildren())
            if (auto* g = dynamic_cast<pomwick::ui::EnvelopeGraph*>(child); g != nullptr && g->isVisible())
                return g;
        return nullptr;
    }();
    ASSERT_NE(graph, nullptr);
    // A point of the graph that no control of it covers.
    std::optional<juce::Point<int>> empty;
    for (int y = 0; y < graph->getHeight() && !empty; y += 3)
        for (int x = 0; x < graph->getWidth() && !empty; x += 3)
            if (panel->getComponentAt(panel->getLocalPoint(graph, juce::Point<int>(x, y))) == graph)
                empty = juce::Point<int>(x, y);
    ASSERT_TRUE(empty.has_value());
    const int window = graph->window().getSelectedId();

    press(*graph, *empty);
    key(juce::KeyPress::rightKey);
    EXPECT_EQ(panel->page, Tab::object);
    EXPECT_EQ(graph->window().getSelectedId(), window) << "the viewing window stays";
}

TEST_F(PanelOnDisplay, ABoxReachedWithTabTakesItsOwnKeys)
{
    auto& box = waveSource();
    find("readout-bodyOctave")->grabKeyboardFocus(); // the row's first control, then Tab along it
    for (int i = 0; i < 40 && !box.hasKeyboardFocus(false); ++i)
        key(juce::KeyPress::tabKey);
    ASSERT_TRUE(box.hasKeyboardFocus(false)) << "Tab reaches the box";
    const int before = box.getSelectedId();
    key(juce::KeyPress::rightKey);
    EXPECT_EQ(panel->page, Tab::wave);
    EXPECT_NE(box.getSelectedId(), before) << "the box steps its own list";
}

TEST_F(PanelOnDisplay, EveryMenuAndListOfThePanelIsOnPaper)
{
    // The Object page's "More" menu, pressed.
    panel->select(Tab::object);
    auto* more = find<juce::Button>("object-options");
    ASSERT_TRUE(more->isShowing());
    press(*more);
    EXPECT_TRUE(menuOnPaper("More"));

    // The tuning "Gain" under the pointer: its menu, opened by a right press.
    find<juce::Button>("sample-tuning")->onClick();
    auto* gain = find("readout-sampleGain");
    ASSERT_TRUE(gain->isShowing());
    press(*gain, gain->getLocalBounds().getCentre(), juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(menuOnPaper("Gain"));

    // Every list a box opens, on every page.
    for (int page = 0; page < SoundPanel::pageCount; ++page)
    {
        panel->select(static_cast<Tab>(page));
        std::vector<juce::ComboBox*> boxes;
        std::function<void(juce::Component&)> collect = [&](juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                if (!child->isShowing())
                    continue;
                if (auto* box = dynamic_cast<juce::ComboBox*>(child))
                    boxes.push_back(box);
                collect(*child);
            }
        };
        collect(*panel);
        for (auto* box : boxes)
        {
            box->showPopup();
            EXPECT_TRUE(menuOnPaper("page " + juce::String(page) + " " + box->getName()));
        }
    }
}

TEST_F(PanelOnDisplay, ThePopOutsSmallestSizeLeavesThePanelItsOwnMinimum)
{
    juce::Component layer;
    layer.setBounds(60, 40, 1180, 718);
    panel->removeFromDesktop();
    layer.addAndMakeVisible(*panel);
    layer.addToDesktop(0);
    layer.setVisible(true);
    pomwick::ui::SoundPanelDock dock(*panel, layer, {});
    dock.toggle();
    ASSERT_TRUE(dock.isDetached());
    auto* window = dock.window()->detachedWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_GT(window->getContentComponentBorder().getLeftAndRight(), 0) << "the window has a border";

    // Made as small as the window lets it be, by its own limits.
    window->setBoundsConstrained(window->getBounds().withSize(100, 100));
    const auto content = window->getContentComponentBorder().subtractedFrom(window->getLocalBounds());
    // The window hands its content the new size at once or a moment later.
    ASSERT_TRUE(pumpMessagesUntil([&] { return panel->getLocalBounds() == content.withZeroOrigin(); }, 2000))
        << "the panel fills the window";
    EXPECT_GE(panel->getWidth(), pomwick::ui::SoundPanelDock::minimumWidth);
    EXPECT_GE(panel->getHeight(), pomwick::ui::SoundPanelDock::minimumHeight);

    dock.toggle();
    layer.removeAllChildren();
    layer.removeFromDesktop();
    panel->addToDesktop(0);
}
} // namespace panel_on_display_test

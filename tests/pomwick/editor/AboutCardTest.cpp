/*
 * Checks the About card at three levels: the pure geometry of card, buttons and cut-out, the
 * overlay on its own, and the overlay inside the real editor. The geometry tests compare
 * rectangles worked out by hand, and the later tests meet the same numbers again on live
 * components at 1180 x 718. The overlay tests replace the browser and the close action with
 * callbacks that count or record, so nothing is opened. The editor test follows the card from its
 * creation on first use through closing, reopening and resizing, together with the area the stage
 * gives up for it.
 */
#include "../../ovk/trevane/MessagePump.h"
#include "EditorFixture.h"
#include "pomwick/editor/AboutCardGeometry.h"
#include "pomwick/editor/AuthorAboutOverlay.h"
#include "pomwick/editor/MenuTables.h"

#include <gtest/gtest.h>

using namespace pomwick::ui;

namespace
{
// The number of pixels a list of rectangles covers, each counted once.
long coveredPixels(const juce::RectangleList<int>& list)
{
    long total = 0;
    // Walks the pixels instead of adding up areas, so overlapping rectangles do not inflate the
    // total. An empty list has empty bounds and gives 0.
    const auto bounds = list.getBounds();
    for (int y = bounds.getY(); y < bounds.getBottom(); ++y)
        for (int x = bounds.getX(); x < bounds.getRight(); ++x)
            total += list.containsPoint({x, y}) ? 1 : 0;
    return total;
}

// Builds a press by hand, with the position in the component's own coordinates. It can go straight
// to mouseDown without a window or a real pointer.
juce::MouseEvent pressAt(juce::Component& component, juce::Point<float> at)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                            &component, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1,
                            false);
}
} // namespace

TEST(AboutCardGeometry, CardButtonAndPanelFollowTheOverlaysSize)
{
    struct Case
    {
        int width, height;
        bool detail;
        juce::Rectangle<int> card, close, panel;
    };
    // In the first row the card lies at (1180 - 340) / 2 = 420 and (718 - 276) / 2 = 221. Close
    // starts 52 above the card's bottom, 221 + 276 - 52 = 445. The panel is inset by 20 and ends
    // 12 above Close, so its height is 445 - 12 - 241 = 192. Detail makes the card 34 taller. A
    // margin of 24 on each side limits the size, so height 248 leaves 200. Sizes stop at 0, but
    // Close keeps its 120 x 32 even where it falls outside the card.
    const Case cases[] = {
        {1180, 718, false, {420, 221, 340, 276}, {530, 445, 120, 32}, {440, 241, 300, 192}},
        {1180, 718, true, {420, 204, 340, 310}, {530, 462, 120, 32}, {440, 224, 300, 226}},
        // A short window squeezes the card, and the panel above the button with it.
        {600, 248, false, {130, 24, 340, 200}, {240, 172, 120, 32}, {150, 44, 300, 116}},
        // Odd leftovers halve towards zero; a 40-pixel-wide editor leaves no card at all.
        {401, 301, false, {30, 24, 340, 253}, {140, 225, 120, 32}, {50, 44, 300, 169}},
        {40, 718, false, {20, 221, 0, 276}, {-40, 445, 120, 32}, {40, 241, 0, 192}},
        {100, 40, false, {24, 20, 52, 0}, {-10, -32, 120, 32}, {44, 40, 12, 0}},
    };
    for (const auto& c : cases)
    {
        const auto g = aboutCardGeometry(c.width, c.height, c.detail);
        EXPECT_EQ(g.card, c.card) << c.width << " x " << c.height;
        EXPECT_EQ(g.close, c.close) << c.width << " x " << c.height;
        EXPECT_EQ(g.panel, c.panel) << c.width << " x " << c.height;
    }
    // The button is centred in the panel, (300 - 200) / 2 = 50. In a panel of 120 it shrinks to
    // that width, and detail moves it down by the same 34 as the card grows.
    EXPECT_EQ(aboutSupportButtonBounds(300, false), juce::Rectangle<int>(50, 134, 200, 32));
    EXPECT_EQ(aboutSupportButtonBounds(120, true), juce::Rectangle<int>(0, 168, 120, 32));
}

TEST(AboutCardGeometry, TheCutOutIsTheRoundedCard)
{
    const juce::Rectangle<int> card{420, 221, 340, 276};
    const auto rows = aboutCardCutout(card, 1180);
    EXPECT_EQ(rows.getBounds(), card);
    // One rectangle for each of the ten rounded rows at the top and at the bottom, and one for the
    // straight part between them.
    EXPECT_EQ(rows.getNumRectangles(), 2 * 10 + 1);
    EXPECT_TRUE(rows.containsPoint(card.getCentre()));
    EXPECT_TRUE(rows.containsPoint({card.getX(), card.getY() + 10}));
    EXPECT_TRUE(rows.containsPoint({card.getX() + 10, card.getY()}));
    // The corners are cut round: the corner pixel and its neighbours stay with the stage.
    for (const auto corner :
         {card.getTopLeft(), card.getTopRight() - juce::Point<int>(1, 0),
          card.getBottomLeft() - juce::Point<int>(0, 1), card.getBottomRight() - juce::Point<int>(1, 1)})
        EXPECT_FALSE(rows.containsPoint(corner)) << corner.toString();
    // Row 1 gives up 6 pixels at each end, so the pixel one in and one down is still outside the
    // curve.
    EXPECT_FALSE(rows.containsPoint({card.getX() + 1, card.getY() + 1}));
    // Each corner's rows give up ceil(10 - sqrt(100 - (10 - i)^2)) pixels: 10, 6, 4, 3, 2, 2, 1, 1, 1, 1.
    const long cutAway = static_cast<long>(card.getWidth()) * card.getHeight() - coveredPixels(rows);
    // The ten rows of one corner add up to 10 + 6 + 4 + 3 + 2 + 2 + 1 + 1 + 1 + 1 = 31.
    EXPECT_EQ(cutAway, 4 * 31);

    // An editor 40 wide gives a card of width 0, and the cut-out must then be empty instead of
    // holding leftover rows.
    EXPECT_TRUE(aboutCardCutout(aboutCardGeometry(40, 718, false).card, 40).isEmpty());
}

namespace
{
// The overlay without an editor around it. The size set in the constructor is the one used in the
// first geometry case, so the same rectangles are expected.
class AboutOverlay : public ::testing::Test
{
protected:
    AboutOverlay()
    {
        overlay.setSize(1180, 718);
        overlay.onClose = [this] { ++closes; };
    }

    // Declared before the overlay, so that JUCE is started before the component is built and is
    // shut down after it is destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    std::vector<juce::String> opened;
    bool opens = true;
    // The opener records the address and answers with opens, so a test can play a desktop whose
    // browser does not start.
    AuthorAboutOverlay overlay{{"Pomwick Tumblet", "1.0.0", {}},
                               [this](const juce::URL& url)
                               {
                                   opened.push_back(url.toString(true));
                                   return opens;
                               }};
    int closes = 0;
};
} // namespace

TEST_F(AboutOverlay, CarriesItsIdsNamesAndPlaces)
{
    EXPECT_EQ(overlay.getComponentID(), "author-about-overlay");
    EXPECT_EQ(overlay.getName(), "About and support");
    EXPECT_EQ(overlay.closeButton().getComponentID(), "author-about-close");
    EXPECT_EQ(overlay.closeButton().getButtonText(), "Close");
    EXPECT_EQ(overlay.panel().getComponentID(), "author-about");
    EXPECT_EQ(overlay.panel().getName(), "About Pomwick Tumblet");
    auto& support = overlay.panel().supportButton();
    EXPECT_EQ(support.getComponentID(), "author-about-support");
    EXPECT_EQ(support.getButtonText(), "Support Ovelkin");
    EXPECT_EQ(support.getTooltip(), "Open optional support for Ovelkin Studios in your browser.");

    EXPECT_EQ(overlay.closeButton().getBounds(), juce::Rectangle<int>(530, 445, 120, 32));
    EXPECT_EQ(overlay.panel().getBounds(), juce::Rectangle<int>(440, 241, 300, 192));
    EXPECT_EQ(support.getBounds(), juce::Rectangle<int>(50, 134, 200, 32));
    // Close comes first in the Tab order and Support second. As a focus container the overlay
    // keeps Tab among its own children.
    EXPECT_EQ(overlay.closeButton().getExplicitFocusOrder(), 1);
    EXPECT_EQ(support.getExplicitFocusOrder(), 2);
    EXPECT_TRUE(overlay.getWantsKeyboardFocus());
    EXPECT_TRUE(overlay.isKeyboardFocusContainer());
}

TEST_F(AboutOverlay, EscapeTheCloseButtonAndAClickBesideTheCardClose)
{
    EXPECT_TRUE(overlay.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(closes, 1);

    overlay.mouseDown(pressAt(overlay, {419.0f, 300.0f}));
    EXPECT_EQ(closes, 2) << "just left of the card";
    // A click is judged by the card's plain rectangle, from 420 to 759 and from 221 to 496. This
    // corner pixel therefore counts as the card, although the rounded cut-out leaves it to the
    // stage.
    overlay.mouseDown(pressAt(overlay, {420.0f, 221.0f}));
    overlay.mouseDown(pressAt(overlay, {759.0f, 496.0f}));
    EXPECT_EQ(closes, 2) << "the card's first and last pixels";
    overlay.mouseDown(pressAt(overlay, {760.0f, 300.0f}));
    EXPECT_EQ(closes, 3) << "just right of the card";

    overlay.closeButton().onClick();
    EXPECT_EQ(closes, 4);

    // No key leaves the card, and only Escape closes it.
    EXPECT_TRUE(overlay.keyPressed(juce::KeyPress('s')));
    // Keys without a use here still return true, which marks them as handled so that they do not
    // travel on to the parent.
    EXPECT_TRUE(overlay.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(closes, 4);
}

TEST_F(AboutOverlay, SpaceClicksTheButtonSupportSaysHowOpeningWent)
{
    auto& support = overlay.panel().supportButton();
    EXPECT_TRUE(overlay.panel().statusText().isEmpty());

    EXPECT_TRUE(support.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    // The key press is accepted at once but the click may arrive later as a message, so the loop
    // has to run before the result is checked.
    ASSERT_TRUE(pumpMessagesUntil([&] { return !opened.empty(); }, 1000));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].startsWith("https://")) << opened[0];
    EXPECT_EQ(overlay.panel().statusText(), "Opening your browser...")
        << "the desktop's opener only says that it started";

    opens = false;
    // Calls the handler directly, so the new status can be read without running the message loop.
    support.onClick();
    EXPECT_EQ(overlay.panel().statusText(), "Could not open your browser. Click Support to retry.");
    EXPECT_EQ(opened.size(), 2u);

    support.setEnabled(false);
    // A disabled button must not take the key, and the size check before it shows that a failed
    // opening still counted as an attempt.
    EXPECT_FALSE(support.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_EQ(closes, 0);

    EXPECT_TRUE(overlay.closeButton().keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    ASSERT_TRUE(pumpMessagesUntil([&] { return closes == 1; }, 1000));
}

TEST_F(EditorFixture, AboutCardOpensOnceOverTheEditorAndLeavesTheCardToTheControls)
{
    auto editor = open();
    ASSERT_EQ(editor->getWidth(), 1180);
    ASSERT_EQ(editor->getHeight(), 718);
    EXPECT_EQ(editor->aboutCard().card(), nullptr) << "made on first use";
    // Hiding a card that does not exist yet must not create it.
    editor->setAuthorAboutVisible(false);
    EXPECT_EQ(editor->aboutCard().card(), nullptr);

    const auto holesBefore = editor->stage().controlOverlays();
    editor->setAuthorAboutVisible(true);
    auto* card = editor->aboutCard().card();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->getParentComponent(), editor.get());
    EXPECT_EQ(card->getBounds(), editor->getLocalBounds());
    // In front of every child but those kept on top (the help hub's tips, the resize corner).
    for (auto* child : editor->getChildren())
    {
        // A higher child index lies further to the front. Children kept on top are left out,
        // because they may stand above the card.
        if (!child->isAlwaysOnTop() && child != card)
        {
            EXPECT_LT(editor->getIndexOfChildComponent(child), editor->getIndexOfChildComponent(card));
        }
    }
    EXPECT_FALSE(card->closeButton().getMouseClickGrabsKeyboardFocus());
    EXPECT_FALSE(card->panel().supportButton().getMouseClickGrabsKeyboardFocus());

    const auto holes = editor->stage().controlOverlays();
    // (590, 359) is the middle of the 1180 x 718 editor and so lies on the card. It is converted
    // because the stage keeps its overlay areas in its own coordinates.
    const auto centre = editor->stage().getLocalPoint(editor.get(), juce::Point<int>(590, 359));
    EXPECT_TRUE(holes.containsPoint(centre));
    // Shows that the hole comes from the card and was not there for another control.
    EXPECT_FALSE(holesBefore.containsPoint(centre));

    editor->setAuthorAboutVisible(true);
    EXPECT_EQ(editor->aboutCard().card(), card) << "one overlay";
    int overlays = 0;
    // Counts the real children too, since an unchanged pointer alone would not reveal a second
    // overlay left in the editor.
    for (auto* child : editor->getChildren())
        overlays += dynamic_cast<AuthorAboutOverlay*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(overlays, 1);

    // Escape on the card closes it through the editor.
    card->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    // Closing hides the overlay but keeps the object, so the same pointer serves for reopening
    // below.
    EXPECT_FALSE(card->isVisible());
    EXPECT_FALSE(editor->stage().controlOverlays().containsPoint(centre));

    // "About & support" in the settings menu opens it again; the layout keeps it over the whole editor.
    editor->menus().settingsChosen(pomwick::ui::aboutId);
    EXPECT_TRUE(card->isVisible());
    editor->setSize(1300, 800);
    EXPECT_EQ(card->getBounds(), editor->getLocalBounds());
    // The card is centred anew after the resize: (1300 - 340) / 2 = 480 and (800 - 276) / 2 = 262.
    EXPECT_EQ(card->cardBounds(), juce::Rectangle<int>(480, 262, 340, 276));
}

/*
 * Tests the overlay that lets handles on a graph be dragged, stepped by keys, reset and cancelled.
 * The overlay asks handleProvider where the handles are, turns pointer travel into fractions of
 * the plot and passes these to onDrag, which previews new values in the edit it is given. The
 * fixture records each movement, focus request, drag start and drag end, so tests can check the
 * calls as well as the values. An edit that is cancelled or ends where it began must leave no undo
 * step.
 */
#include "ControlsFixture.h"

#include "pomwick/controls/WorkshopHandles.h"

#include <cmath>

using namespace pomwick;
using pomwick::sound::Id;
using Handle = ui::WorkshopHandles::Handle;

namespace
{
// An overlay of 220 x 120 with a 10 px inset (plot 200 x 100 at (10, 10)) carrying two handles:
// 0 moves "bodyDecay" across (1000 ms per plot width) and "bodySustain" up (100 per plot height),
// 1 moves "bodyLevel" across (100 per plot width). Their places are set by the test.
class Handles : public ControlsFixture
{
protected:
    Handles()
    {
        handles.plotInset = 10;
        handles.setBounds(0, 0, 220, 120);
        // Reads `first` and `second` at each call, so a test moves a handle by assigning to them.
        // Dragging changes the parameters but not these places.
        handles.handleProvider = [this]
        {
            return std::vector<Handle>{{id(Id::bodyDecay), id(Id::bodySustain), first, "D/S"},
                                       {id(Id::bodyLevel), nullptr, second, ""}};
        };
        // `delta` is the travel since the previous event, as a fraction of the plot. It is added
        // to the value already previewed, so passing the whole travel each time would count it
        // repeatedly. Vertical travel is subtracted because y grows downwards: -0.1 adds 10 to
        // "bodySustain".
        handles.onDrag = [this](std::size_t index, juce::Point<float> delta, ui::UiEditTransaction& edit)
        {
            moves.push_back(delta);
            if (index == 0)
            {
                if (delta.x != 0.0f)
                    edit.preview(id(Id::bodyDecay), value(Id::bodyDecay) + 1000.0f * delta.x);
                if (delta.y != 0.0f)
                    edit.preview(id(Id::bodySustain), value(Id::bodySustain) - 100.0f * delta.y);
            }
            else
                edit.preview(id(Id::bodyLevel), value(Id::bodyLevel) + 100.0f * delta.x);
        };
        // A trailing "!" records that the exact value was asked for.
        handles.onFocusParameter = [this](const char* parameter, bool exact)
        { focus.push_back(juce::String(parameter) + (exact ? "!" : "")); };
        handles.onDragStart = [this] { ++starts; };
        handles.onDragEnd = [this] { ++ends; };
        set(Id::bodyDecay, 300.0f);
        set(Id::bodySustain, 50.0f);
        set(Id::bodyLevel, 40.0f);
    }

    bool key(int code, juce::ModifierKeys mods = {})
    {
        return handles.keyPressed(juce::KeyPress(code, mods, 0));
    }

    // Handle 1's centre works out at (170, 60); handle 0 starts at (50, 60), the point that tests
    // write out as numbers.
    static constexpr auto left = juce::ModifierKeys::leftButtonModifier;
    // Handle 1's centre in the overlay.
    static constexpr juce::Point<float> secondCentre{10.0f + 0.8f * 200.0f, 10.0f + 0.5f * 100.0f};

    juce::Point<float> first{0.2f, 0.5f};
    juce::Point<float> second{0.8f, 0.5f};
    ui::WorkshopHandles handles{*processor};
    std::vector<juce::Point<float>> moves;
    std::vector<juce::String> focus;
    int starts = 0, ends = 0;
};
} // namespace

TEST_F(Handles, HitsWithinTheRadiusAndLaterHandlesWinTies)
{
    struct Case
    {
        const char* name;
        juce::Point<float> firstAt, at;
        std::optional<std::size_t> expected;
    };
    const float r = 22.0f;
    // With `first` at 0.7 its centre is x = 150 and the other's is 170. A press at 159 is 9 from
    // the first and 11 from the second, so 0 wins; at 160 both are 10 away and the later one wins.
    // The factor 0.9999 keeps rounding from pushing the diagonal case past the radius.
    const Case cases[] = {
        {"on the centre", {0.2f, 0.5f}, secondCentre, 1},
        {"exactly at the radius", {0.2f, 0.5f}, secondCentre + juce::Point<float>(r, 0), 1},
        {"diagonally at the radius",
         {0.2f, 0.5f},
         secondCentre + juce::Point<float>(r / std::sqrt(2.0f), -r / std::sqrt(2.0f)) * 0.9999f,
         1},
        {"just beyond", {0.2f, 0.5f}, secondCentre + juce::Point<float>(0, 22.01f), std::nullopt},
        {"same spot: the later", {0.8f, 0.5f}, secondCentre, 1},
        {"the closer of two", {0.7f, 0.5f}, secondCentre - juce::Point<float>(11.0f, 0), 0},
        {"a tie between two: the later", {0.7f, 0.5f}, secondCentre - juce::Point<float>(10.0f, 0), 1},
        {"the overlay's corner, far from both", {0.2f, 0.5f}, {0, 0}, std::nullopt},
    };
    for (const auto& c : cases)
    {
        first = c.firstAt;
        EXPECT_EQ(handles.nearest(c.at), c.expected) << c.name;
    }

    first = {0.2f, 0.5f};
    EXPECT_TRUE(handles.hitTest(170, 60));
    // x = 110 is 60 pixels from both centres, well beyond the radius of 22.
    EXPECT_FALSE(handles.hitTest(110, 60)) << "presses between handles fall through to the graph";
    handles.setEnabled(false);
    EXPECT_FALSE(handles.hitTest(170, 60));
    handles.handleProvider = nullptr;
    // Enabled again, so that the missing provider alone accounts for finding nothing.
    handles.setEnabled(true);
    EXPECT_FALSE(handles.nearest(secondCentre).has_value());
}

TEST_F(Handles, DragsMoveByTheirTravelAndShiftByATenth)
{
    struct Case
    {
        const char* name;
        float travel;
        juce::ModifierKeys mods;
        float expected;
    };
    // 200 pixels stand for 100, so 50 pixels add 25 to 40. With shift, 60 pixels add 3 instead of
    // 30.
    const Case cases[] = {
        {"plain", 50.0f, juce::ModifierKeys(left), 65.0f},
        {"shift", 60.0f, juce::ModifierKeys(left | juce::ModifierKeys::shiftModifier), 43.0f},
        {"back", -20.0f, juce::ModifierKeys(left), 30.0f},
    };
    for (const auto& c : cases)
    {
        set(Id::bodyLevel, 40.0f);
        // Two steps, since deltas are event to event.
        drag(handles, secondCentre, {{c.travel / 2, 0}, {c.travel, 0}}, c.mods);
        EXPECT_NEAR(value(Id::bodyLevel), c.expected, 1e-3f) << c.name;
    }
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(undoSteps(), 3);
}

TEST_F(Handles, TheReadoutFollowsTheAxisBeingDragged)
{
    // Offsets are from the press, so the steps are 10 up, 8 right and 2 up. The press itself
    // focuses "bodyDecay", then each step focuses the parameter of its axis. Decay gains 8 / 200 *
    // 1000 = 40, sustain 10 and then 2.
    drag(handles, {50, 60}, {{0, -10}, {8, -10}, {8, -12}});
    EXPECT_EQ(focus, (std::vector<juce::String>{"bodyDecay", "bodySustain", "bodyDecay", "bodySustain"}));
    EXPECT_NEAR(value(Id::bodyDecay), 340.0f, 1e-2f);
    EXPECT_NEAR(value(Id::bodySustain), 62.0f, 1e-2f);
}

TEST_F(Handles, ArrowsStepAHundredthOrAThousandthOfThePlot)
{
    struct Case
    {
        int code;
        juce::ModifierKeys mods;
        bool consumed;
        juce::Point<float> expected;
    };
    const auto shift = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    const Case cases[] = {
        {juce::KeyPress::leftKey, {}, true, {-0.01f, 0}},
        {juce::KeyPress::rightKey, {}, true, {0.01f, 0}},
        {juce::KeyPress::upKey, {}, true, {0, -0.01f}},
        {juce::KeyPress::downKey, shift, true, {0, 0.001f}},
        {juce::KeyPress::rightKey, juce::ModifierKeys(juce::ModifierKeys::commandModifier), false, {}},
        {juce::KeyPress::rightKey, juce::ModifierKeys(juce::ModifierKeys::altModifier), false, {}},
        {'a', {}, false, {}},
    };

    EXPECT_FALSE(key(juce::KeyPress::rightKey)) << "nothing selected yet";
    // A press and release without travel selects the handle that the arrows then move. The
    // recorded movements are cleared so that only key steps are counted.
    handles.mouseDown(event(handles, secondCentre, secondCentre, juce::ModifierKeys(left)));
    handles.mouseUp(event(handles, secondCentre, secondCentre, {}));
    moves.clear();
    for (const auto& c : cases)
    {
        EXPECT_EQ(key(c.code, c.mods), c.consumed) << c.code;
        if (c.consumed)
        {
            ASSERT_FALSE(moves.empty());
            EXPECT_NEAR(moves.back().x, c.expected.x, 1e-6f);
            EXPECT_NEAR(moves.back().y, c.expected.y, 1e-6f);
        }
    }
    // Vertical steps reach onDrag too, but there they add 0 to "bodyLevel", so they count as
    // movements and not as undo steps.
    EXPECT_EQ(moves.size(), 4u);
    EXPECT_NEAR(value(Id::bodyLevel), 40.0f, 1e-3f) << "left then right";
    EXPECT_EQ(undoSteps(), 2) << "the two horizontal steps; vertical ones do not move this handle";
}

// Handle 0 carries two parameters; sustain has to keep its 20 while decay goes to its default.
TEST_F(Handles, AltClickResetsTheFirstParameterOnly)
{
    set(Id::bodyDecay, 900.0f);
    set(Id::bodySustain, 20.0f);
    handles.mouseDown(
        event(handles, {50, 60}, {50, 60}, juce::ModifierKeys(left | juce::ModifierKeys::altModifier)));
    handles.mouseUp(event(handles, {50, 60}, {50, 60}, {}));
    EXPECT_FLOAT_EQ(value(Id::bodyDecay), sound::row(Id::bodyDecay).defaultValue);
    EXPECT_FLOAT_EQ(value(Id::bodySustain), 20.0f);
    EXPECT_EQ(starts, 0) << "a reset is no drag";
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(Handles, EscapeRestoresAndRecordsNothing)
{
    // Left without a release: 30 pixels add 15 to 40, and the drag stays open for Escape to
    // cancel.
    drag(handles, secondCentre, {{30, 0}}, juce::ModifierKeys(left), false);
    EXPECT_NEAR(value(Id::bodyLevel), 55.0f, 1e-3f);
    EXPECT_TRUE(handles.isDragging());
    EXPECT_TRUE(key(juce::KeyPress::escapeKey));
    EXPECT_FLOAT_EQ(value(Id::bodyLevel), 40.0f);
    EXPECT_FALSE(handles.isDragging());
    EXPECT_EQ(ends, 1);
    handles.mouseUp(event(handles, secondCentre, secondCentre, {}));
    EXPECT_EQ(ends, 1) << "the release after a cancel ends nothing";
    EXPECT_TRUE(key(juce::KeyPress::escapeKey)) << "consumed without a drag too";
    EXPECT_EQ(undoSteps(), 0);
}

// Disabling the overlay and calling cancel() each restore the value and report the end of the
// drag, so starts and ends stay paired although no release arrives.
TEST_F(Handles, DragsEndWithoutAReleaseWhenTheOverlayIsDisabledOrPressedAgain)
{
    drag(handles, secondCentre, {{30, 0}}, juce::ModifierKeys(left), false);
    handles.setEnabled(false);
    EXPECT_FLOAT_EQ(value(Id::bodyLevel), 40.0f);
    handles.setEnabled(true);

    drag(handles, secondCentre, {{30, 0}}, juce::ModifierKeys(left), false);
    handles.cancel();
    EXPECT_FLOAT_EQ(value(Id::bodyLevel), 40.0f);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(Handles, AnUnchangedDragLeavesNoUndoStep)
{
    drag(handles, secondCentre, {{0, 0}, {0, 0}});
    // Goes to 50 and returns to 40. The previews on the way do not matter, only that the end
    // equals the start.
    drag(handles, secondCentre, {{20, 0}, {0, 0}}) /* there and back */;
    EXPECT_FLOAT_EQ(value(Id::bodyLevel), 40.0f);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(Handles, AZeroSizePlotStillMovesFinitely)
{
    handles.setBounds(0, 0, 20, 20); // the 10 px inset leaves a plot of 0 x 0
    EXPECT_EQ(handles.plotBounds().getWidth(), 0.0f);
    // Both handles now lie at (10, 10), and the later one takes the press. Travel is divided by at
    // least 1 pixel, so 0.25 stays 0.25 instead of becoming infinite.
    drag(handles, {10, 10}, {{0.25f, 0}});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_FLOAT_EQ(moves[0].x, 0.25f) << "a size of at least 1 px";
    EXPECT_TRUE(std::isfinite(value(Id::bodyLevel)));
}

TEST_F(Handles, AnEditOpenedElsewhereMakesTheDragInert)
{
    drag(handles, secondCentre, {{20, 0}}, juce::ModifierKeys(left), false);
    EXPECT_NEAR(value(Id::bodyLevel), 50.0f, 1e-3f);
    // Beginning another edit takes over from the drag's own. The next mouse move must not reach
    // onDrag, or two edits would write at the same time.
    auto other = ui::UiEditTransaction::begin(*processor);
    handles.mouseDrag(event(handles, secondCentre + juce::Point<float>(60, 0), secondCentre,
                            juce::ModifierKeys(left), 1, true));
    EXPECT_EQ(moves.size(), 1u) << "no further previews";
    other.cancel();
}

TEST_F(Handles, DoubleClickAndReturnAskForTheExactValue)
{
    handles.mouseDoubleClick(event(handles, {50, 60}, {50, 60}, juce::ModifierKeys(left), 2));
    EXPECT_EQ(focus, (std::vector<juce::String>{"bodyDecay!"}));
    // The double click also selected handle 0, which is why Return finds a handle to ask about.
    EXPECT_TRUE(key(juce::KeyPress::returnKey));
    EXPECT_EQ(focus.back(), "bodyDecay!");
    handles.mouseDown(event(handles, {110, 60}, {110, 60}, juce::ModifierKeys(left)));
    EXPECT_FALSE(key(juce::KeyPress::returnKey)) << "a press on no handle clears the selection";
}

TEST_F(Handles, HandlesOutsideTheOverlayAreNotDrawnButStillFound)
{
    // Paints onto a cleared, transparent image and counts the pixels that are no longer fully
    // transparent.
    const auto count = [this]
    {
        juce::Image image(juce::Image::ARGB, 220, 120, true);
        juce::Graphics g(image);
        handles.paint(g);
        int painted = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 220; ++x)
                painted += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        return painted;
    };
    const int both = count();
    second = {1.06f, 0.5f}; // centre at 222 px: 2 px outside the overlay
    const int one = count();
    EXPECT_GT(both, one);
    EXPECT_GT(one, 0);
    // 3 pixels from the centre at 222, so the press finds the handle even though it is not
    // painted.
    EXPECT_EQ(handles.nearest({219, 60}), std::optional<std::size_t>(1));
}

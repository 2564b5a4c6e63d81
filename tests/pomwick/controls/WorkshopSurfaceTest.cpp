/*
 * Checks the drawing and layout helpers of WorkshopSurface and the drop-down of WorkshopOptions,
 * mostly against exact pixel numbers. The surface helpers are called without an object, on a
 * transparent image where painting is involved. The drop-down tests need a page, a button and rows
 * that live together; OptionsPage builds these and the Options fixture gives them short names.
 * Clicks, presses and keys are passed straight to onClick, mouseDown and keyPressed, so nothing
 * waits for events to be delivered.
 */
#include "ControlsFixture.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/WorkshopOptions.h"
#include "pomwick/controls/WorkshopSurface.h"

#include <array>

using namespace pomwick;
using ui::WorkshopSurface;

namespace
{
// Pixels a painter left with any ink, on a transparent image.
template<typename Paint>
int inked(int w, int h, Paint&& paint)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    {
        // The Graphics ends with this scope, before the first pixel is read, so drawing it may
        // still hold back has reached the image by then.
        juce::Graphics g(image);
        paint(g);
    }
    int count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            count += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
    return count;
}
} // namespace

TEST(WorkshopSurface, PlotInsetsTheSameEverywhere)
{
    // The insets are 30 left, 39 above, 14 right and 24 below: 10 + 30 = 40, 300 - 30 - 14 = 256
    // and 200 - 39 - 24 = 137.
    EXPECT_EQ(WorkshopSurface::plot({10, 20, 300, 200}), juce::Rectangle<float>(40, 59, 256, 137));
    // 40 - 44 and 50 - 63 would be negative, so both sizes stop at 0 while the corner still moves
    // by the insets.
    EXPECT_EQ(WorkshopSurface::plot({0, 0, 40, 50}), juce::Rectangle<float>(30, 39, 0, 0));
}

TEST(WorkshopSurface, PaperTintsByConcernWithTheDefaultForOthers)
{
    struct Case
    {
        int concern;
        juce::uint32 argb;
    };
    // 8 and -1 have no tint of their own and get the same colour as 0.
    const Case cases[] = {{0, 0xfff5ebd4}, {1, 0xfff5e9ce}, {2, 0xffe5eef0},
                          {7, 0xffeeecdf}, {8, 0xfff5ebd4}, {-1, 0xfff5ebd4}};
    for (const auto& c : cases)
        EXPECT_EQ(WorkshopSurface::paperColour(static_cast<WorkshopSurface::Concern>(c.concern)).getARGB(),
                  c.argb)
            << c.concern;
}

TEST(WorkshopSurface, GridLabelsAndEmptyAreas)
{
    // The range alone picks the style: percent for 0 to 100, signed numbers for -1 to 1, and no
    // labels for a range of no width.
    EXPECT_EQ(WorkshopSurface::valueLabels(0, 100), juce::StringArray({"0%", "50%", "100%"}));
    EXPECT_EQ(WorkshopSurface::valueLabels(-1, 1), juce::StringArray({"-1", "0", "+1"}));
    EXPECT_TRUE(WorkshopSurface::valueLabels(0, 0).isEmpty());

    juce::ScopedJuceInitialiser_GUI gui;
    // Ink anywhere in the 300 by 200 image counts, not just inside the area, so captions drawn
    // beside the plot would show up too.
    const auto grid = [](juce::Rectangle<float> area)
    {
        return inked(300, 200,
                     [&](juce::Graphics& g)
                     { WorkshopSurface::grid(g, area, 0, 100, "0 ms", "100 ms", "Gain"); });
    };
    EXPECT_EQ(grid({40, 50, 0, 100}), 0) << "no captions either";
    EXPECT_EQ(grid({40, 50, 200, 0}), 0);
    EXPECT_GT(grid({40, 50, 200, 100}), 0);
}

TEST(WorkshopSurface, ShortBackgroundsGetNoSpecks)
{
    // The specks darken the paper a little; a 2 px strip must be the plain gradient.
    const auto paper = WorkshopSurface::paperColour(WorkshopSurface::Concern::none);
    juce::Image image(juce::Image::ARGB, 400, 2, true);
    {
        juce::Graphics g(image);
        WorkshopSurface::background(g, {0, 0, 400, 2}, WorkshopSurface::Concern::none);
    }
    // 0.004 is about one 8-bit step (1 / 255 = 0.0039), which leaves room for rounding. Only
    // darker pixels fail; lighter ones pass.
    for (int x = 0; x < 400; ++x)
        EXPECT_GE(image.getPixelAt(x, 1).getBrightness(), paper.getBrightness() - 0.004f) << x;
}

TEST(WorkshopSurface, SectionTabsTouchAndHaveAMinimumWidth)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // With no buttons the returned end is simply the start, 10 + 2 = 12.
    EXPECT_EQ(WorkshopSurface::sections({10, 5, 500, 30}, {}), 12);

    juce::TextButton one("A"), two("Envelope");
    std::array<juce::Button*, 2> buttons{&one, &two};
    const int end = WorkshopSurface::sections({10, 5, 500, 30}, buttons);
    // "A" is so short that the tab rests at the minimum width of 36. The height is 30 - 4 = 26.
    EXPECT_EQ(one.getBounds(), juce::Rectangle<int>(12, 5, 36, 26));
    EXPECT_EQ(two.getX(), one.getRight());
    EXPECT_GT(two.getWidth(), 36);
    EXPECT_EQ(end, two.getRight());
    EXPECT_TRUE(static_cast<bool>(two.getProperties()["paperSection"]));
    EXPECT_EQ(two.findColour(juce::TextButton::textColourOffId), ui::PaperStyle::ink);
}

namespace
{
// A page with the options button 10 px from its top-right corner.
struct OptionsPage
{
    OptionsPage(int width, int height)
    {
        page.setBounds(0, 0, width, height);
        page.addAndMakeVisible(options);
        // The right edge lands at width - 100 + 90 = width - 10, where the drop-down lines up too
        // as long as it fits.
        options.setBounds(width - 100, 0, 90, 26);
    }

    void addRows(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            // Held by pointer, so a control keeps its address when the vector grows.
            auto& control = controls.emplace_back(std::make_unique<juce::ComboBox>());
            options.add(*control, "Option " + juce::String(i));
        }
    }

    // The order of these members matters. The options are built from the page, and as destruction
    // runs backwards, the controls go first, while the options and the page still exist.
    juce::Component page;
    ui::WorkshopOptions options{page, "Filter"};
    std::vector<std::unique_ptr<juce::ComboBox>> controls;
};

class Options : public ControlsFixture
{
protected:
    // The component in the event says where the press landed; the point is the same for every
    // call.
    void press(juce::Component& on) { options.mouseDown(event(on, {1, 1}, {1, 1})); }

    // Must stay above the references, which bind to its members.
    OptionsPage fixture{800, 300};
    juce::Component& page = fixture.page;
    ui::WorkshopOptions& options = fixture.options;
    std::vector<std::unique_ptr<juce::ComboBox>>& controls = fixture.controls;
};
} // namespace

TEST_F(Options, AnEmptyDropDownIsOneRowHigh)
{
    EXPECT_EQ(options.optionsButton().getButtonText(), "Filter v");
    EXPECT_FALSE(options.isOpen());
    // Calling onClick runs the handler without a real click, so the toggle state checked below is
    // set by the options themselves.
    options.optionsButton().onClick();
    EXPECT_TRUE(options.isOpen());
    EXPECT_TRUE(options.optionsButton().getToggleState());
    // The panel shares the button's right edge at 790 and starts 2 px below its height of 26. One
    // row of 29 plus 12 of padding makes 41.
    EXPECT_EQ(options.dropDown().getBounds(), juce::Rectangle<int>(790 - 292, 28, 292, 41));
    EXPECT_EQ(options.dropDown().getComponentID(), "workshop-options-panel");
    EXPECT_EQ(options.dropDown().getParentComponent(), &page);
}

TEST_F(Options, RowsSpreadOverColumnsWhenThePageIsShort)
{
    struct Case
    {
        const char* name;
        int pageHeight, pageWidth, rows;
        juce::Rectangle<int> expected;
    };
    // Below the button: (300 - 26 - 20) / 29 = 8 rows fit; on a 100 px page (100 - 46) / 29 = 1.
    const Case cases[] = {
        {"one column", 300, 800, 5, {498, 28, 292, 5 * 29 + 12}},
        {"two columns", 300, 800, 9, {790 - 584, 28, 584, 5 * 29 + 12}},
        {"four columns capped by the page", 100, 800, 4, {6, 28, 788, 29 + 12}},
        {"narrow page", 300, 200, 1, {6, 28, 188, 41}},
    };
    for (const auto& c : cases)
    {
        OptionsPage fresh(c.pageWidth, c.pageHeight);
        fresh.addRows(c.rows);
        // Adding rows lays the panel out while it is still closed. Nine rows exceed the 8 that
        // fit, so two columns take 5 and 4. Four columns would need 4 * 292 = 1168 px and get 800
        // - 2 * 6 = 788.
        EXPECT_EQ(fresh.options.dropDown().getBounds(), c.expected) << c.name;
        if (c.rows == 9)
        {
            // Top to bottom, then left to right: row 5 starts the second column.
            EXPECT_EQ(fresh.controls[5]->getBoundsInParent().getY(), 6);
            // The first column's width, the side margin, then the room for the label.
            EXPECT_EQ(fresh.controls[5]->getBoundsInParent().getX(), 292 + 8 + 104);
            EXPECT_EQ(fresh.controls[4]->getBoundsInParent().getY(), 4 * 29 + 6);
        }
    }
}

TEST_F(Options, SelfLabellingControlsFillTheirCell)
{
    juce::Component readout, labelled, plain;
    readout.setComponentID("readout-bodyCutoff");
    labelled.getProperties().set("selfLabelled", true);
    options.add(readout, "Cutoff");
    options.add(labelled, "Mode");
    options.add(plain, "Plain");
    // A cell is 292 - 2 * 8 = 276 wide, and rows are 29 apart. The first two controls, marked by
    // component ID or property, take the whole cell; the plain one leaves 104 px on its left for
    // the label.
    EXPECT_EQ(readout.getBounds(), juce::Rectangle<int>(8, 6, 276, 25));
    EXPECT_EQ(labelled.getBounds(), juce::Rectangle<int>(8, 35, 276, 25));
    EXPECT_EQ(plain.getBounds(), juce::Rectangle<int>(8 + 104, 64, 276 - 104, 25));
}

TEST_F(Options, PressesOutsideAndEscapeClose)
{
    fixture.addRows(2);
    juce::Component elsewhere;
    page.addAndMakeVisible(elsewhere);

    options.optionsButton().onClick();
    press(*controls[0]);
    EXPECT_TRUE(options.isOpen()) << "a press inside the panel";
    // A press comes before its click. If the press closed the panel, the click would open it
    // again.
    press(options.optionsButton());
    EXPECT_TRUE(options.isOpen()) << "the button's own click toggles";
    options.optionsButton().onClick();
    EXPECT_FALSE(options.isOpen());

    options.optionsButton().onClick();
    press(elsewhere);
    EXPECT_FALSE(options.isOpen());
    EXPECT_FALSE(options.optionsButton().getToggleState());

    options.optionsButton().onClick();
    // An unused key returns false, so something else may still handle it.
    EXPECT_FALSE(options.keyPressed(juce::KeyPress('x')));
    EXPECT_TRUE(options.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(options.isOpen());

    options.optionsButton().onClick();
    // Escape has to work as well when the key reaches the drop-down instead of the options.
    EXPECT_TRUE(options.dropDown().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(options.isOpen());
}

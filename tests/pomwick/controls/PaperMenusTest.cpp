// Every popup menu the controls open, opened as a performer does (a right press) on a real display:
// each shows in the paper look. The menus are also written out as pictures to look at.
#include "ControlsFixture.h"

#include "pomwick/controls/FilterGraphControl.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/ParameterReadout.h"
#include "pomwick/controls/WorkshopHandles.h"

#include <functional>

using namespace pomwick;
using pomwick::sound::Id;

namespace
{
using PaperMenus = ControlsFixture;

// The menu window on the desktop that is not `window`, or none.
juce::Component* openMenu(const juce::Component& window)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c != &window && c->isVisible())
            return c;
    return nullptr;
}

TEST_F(PaperMenus, EveryMenuTheControlsOpenIsOnPaper)
{
    ui::ParameterReadout readout(*processor, id(Id::bodyLevel), "Level", " %", 1.0);
    ui::WorkshopHandles handles(*processor);
    handles.handleProvider = [this]
    {
        return std::vector<ui::WorkshopHandles::Handle>{
            {id(Id::bodyDecay), id(Id::bodySustain), {0.5f, 0.5f}, ""}};
    };
    ui::FilterGraphControl graph(*processor);

    struct Case
    {
        const char* name;
        juce::Component& control;
        juce::Point<float> at;
        int items;
    };
    const Case cases[] = {
        {"readout", readout, {40.0f, 15.0f}, 2},
        {"workshop-handles", handles, {100.0f, 60.0f}, 2},
        {"filter-graph", graph, {100.0f, 60.0f}, 3},
    };
    const auto folder = juce::File(juce::SystemStats::getEnvironmentVariable("POMWICK_TEST_ROOT", "/tmp"))
                            .getChildFile("menus");
    folder.createDirectory();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::Component window;
        window.setBounds(100, 100, 400, 300);
        c.control.setBounds(0, 0, 200, 120);
        window.addAndMakeVisible(c.control);
        window.addToDesktop(0);
        window.setVisible(true);

        c.control.mouseDown(event(c.control, c.at, c.at, juce::ModifierKeys::rightButtonModifier));
        auto* menu = openMenu(window);
        ASSERT_NE(menu, nullptr) << "no menu opened";
        const auto picture = menu->createComponentSnapshot(menu->getLocalBounds(), true, 1.0f)
                                 .convertedToFormat(juce::Image::RGB);
        juce::PNGImageFormat png;
        juce::FileOutputStream out(folder.getChildFile(juce::String(c.name) + ".png"));
        out.setPosition(0);
        out.truncate();
        png.writeImageToStream(picture, out);

        // Mostly the paper's control surface, the ink of its items, one line of frame: none of
        // JUCE's stock dark menu.
        int surface = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
            {
                const auto pixel = picture.getPixelAt(x, y);
                surface += pixel == ui::PaperStyle::controlSurface ? 1 : 0;
            }
        const int all = picture.getWidth() * picture.getHeight();
        EXPECT_GT(surface, all / 2);
        EXPECT_GT(picture.getHeight(), c.items * 20) << "each item in the paper font";

        juce::PopupMenu::dismissAllActiveMenus();
        window.removeFromDesktop();
        window.removeChildComponent(&c.control);
    }
}
} // namespace

/*
 * Creates the live instrument and a window of tabbed pages, and can render that content to a PNG.
 * Several pages hold a reference to the instrument, so it is created before them and the
 * destructor removes them first. Closing the window asks the application to quit, and the
 * application then destroys the window.
 */
#include "GalleryWindow.h"

#include "ControlsPage.h"
#include "PanelsPage.h"
#include "PaperPage.h"
#include "StripPage.h"
#include "ToolkitPage.h"
#include "WorkshopPage.h"

namespace pomwick::gallery
{
GalleryWindow::GalleryWindow(const juce::String& firstPage, bool openDevices)
    : juce::DocumentWindow("Pomwick Gallery", juce::Colours::darkgrey, juce::DocumentWindow::allButtons),
      live(std::make_unique<LiveInstrument>(openDevices))
{
    auto tabbed = std::make_unique<juce::TabbedComponent>(juce::TabbedButtonBar::TabsAtTop);
    // The last argument, true, gives the page to the tab component, which deletes it.
    tabbed->addTab("toolkit", juce::Colour(0xff111827), new ToolkitPage(), true);
    tabbed->addTab("paper", juce::Colour(0xffe8e7df), new PaperPage(), true);
    tabbed->addTab("controls", juce::Colour(0xffe8e7df), new ControlsPage(*live), true);
    tabbed->addTab("workshop", juce::Colour(0xfff5e9ce), new WorkshopPage(*live), true);
    tabbed->addTab("strip", juce::Colour(0xffe8e7df), new StripPage(*live), true);
    panels = new PanelsPage();
    tabbed->addTab("panels", juce::Colour(0xff0f172a), panels, true);
    tabs = tabbed.get();
    // Matches by tab name; an empty or unknown firstPage leaves the first tab selected.
    for (int i = 0; i < tabs->getNumTabs(); ++i)
        if (tabs->getTabNames()[i] == firstPage)
            tabs->setCurrentTabIndex(i);

    setUsingNativeTitleBar(false);
    // The window takes ownership here. The false keeps it from sizing itself to the content, whose
    // size follows from centreWithSize() below.
    setContentOwned(tabbed.release(), false);
    setResizable(true, false);
    centreWithSize(1280, 860);
    setVisible(true);
}

GalleryWindow::~GalleryWindow()
{
    clearContentComponent(); // the pages go before the instrument they are bound to
}

void GalleryWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

juce::Result GalleryWindow::saveScreenshot(const juce::File& file, juce::Rectangle<int> crop, float scale)
{
    auto* content = getContentComponent();
    // An empty crop, the default, means the whole content.
    const auto area = crop.isEmpty() ? content->getLocalBounds() : crop;
    // Magnified pixel for pixel, so small print shows as the screen really draws it.
    auto image = content->createComponentSnapshot(area, true, 1.0f);
    // The scale applies after the snapshot: a 200 x 100 crop at 4 becomes 800 x 400.
    if (scale != 1.0f)
        image = image.rescaled(juce::roundToInt(static_cast<float>(image.getWidth()) * scale),
                               juce::roundToInt(static_cast<float>(image.getHeight()) * scale),
                               juce::Graphics::lowResamplingQuality);
    // A FileOutputStream opens an existing file at its end, so an old picture has to go first or
    // the new one would be appended to it.
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (!out.openedOk())
        return juce::Result::fail("Could not write " + file.getFullPathName() + ".");
    juce::PNGImageFormat png;
    if (!png.writeImageToStream(image, out))
        return juce::Result::fail("Could not encode the screenshot.");
    return juce::Result::ok();
}
} // namespace pomwick::gallery

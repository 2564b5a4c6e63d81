// pomwick-gallery: shows every piece of the interface toolkit and the controls kit in one window.
//   pomwick-gallery                         opens the window
//   pomwick-gallery --screenshot FILE.png   paints the window into a PNG and quits
//     [--page NAME]                          the page to show (default: the first)
//     [--scale S] [--crop X,Y,W,H]           paints a part of it, magnified, to read small print

#include "GalleryWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
class GalleryApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Pomwick Gallery"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String&) override
    {
        const auto args = getCommandLineParameterArray();
        juce::String screenshot;
        juce::String page;
        juce::Rectangle<int> crop;
        float scale = 1.0f;
        for (int i = 0; i < args.size(); ++i)
        {
            if (args[i] == "--screenshot" && i + 1 < args.size())
                screenshot = args[++i];
            else if (args[i] == "--page" && i + 1 < args.size())
                page = args[++i];
            else if (args[i] == "--scale" && i + 1 < args.size())
                scale = juce::jlimit(0.25f, 8.0f, args[++i].getFloatValue());
            else if (args[i] == "--crop" && i + 1 < args.size())
            {
                const auto parts = juce::StringArray::fromTokens(args[++i], ",", "");
                if (parts.size() == 4)
                    crop = {parts[0].getIntValue(), parts[1].getIntValue(), parts[2].getIntValue(),
                            parts[3].getIntValue()};
            }
            else
            {
                std::cerr << "usage: pomwick-gallery [--screenshot FILE.png [--scale S] [--crop X,Y,W,H]] "
                             "[--page NAME]"
                          << std::endl;
                setApplicationReturnValue(2);
                quit();
                return;
            }
        }

        // Screenshots need no sound: the devices stay closed then.
        window = std::make_unique<pomwick::gallery::GalleryWindow>(page, screenshot.isEmpty());
        if (screenshot.isNotEmpty())
        {
            // Let the window appear and lay out before it is painted.
            juce::Timer::callAfterDelay(
                400,
                [this, screenshot, crop, scale]
                {
                    const auto result = window->saveScreenshot(
                        juce::File::getCurrentWorkingDirectory().getChildFile(screenshot), crop, scale);
                    if (result.failed())
                        std::cerr << "pomwick-gallery: " << result.getErrorMessage() << std::endl;
                    setApplicationReturnValue(result.wasOk() ? 0 : 1);
                    quit();
                });
        }
    }

    void shutdown() override { window.reset(); }
    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<pomwick::gallery::GalleryWindow> window;
};
} // namespace

START_JUCE_APPLICATION(GalleryApplication)

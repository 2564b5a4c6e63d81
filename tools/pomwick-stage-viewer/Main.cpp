// pomwick-stage-viewer: the paper stage alone, animating the default scene.
//   pomwick-stage-viewer [scene options]                 opens a window (S saves a frame)
//   pomwick-stage-viewer --frame FILE.png [options]      paints one frame without a window
#include "ViewerWindow.h"

#include <iostream>

namespace
{
// Runs the viewer in one of two modes chosen by the parsed options. Both modes go through the same
// static applySkin and feed of ViewerWindow, so a saved frame and the window show the same scene
// for the same time. The exit code is 2 for a bad command line, 1 when a skin or the PNG fails in
// frame mode, and 0 otherwise.
class ViewerApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Pomwick Stage Viewer"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String&) override
    {
        const auto options = pomwick::viewer::SceneOptions::parse(getCommandLineParameterArray());
        if (options.error.isNotEmpty())
        {
            std::cerr << options.error << "\n" << pomwick::viewer::SceneOptions::usage() << std::endl;
            setApplicationReturnValue(2);
            // quit() only asks the message loop to stop, so the return is needed to keep the code
            // below from painting a frame or opening a window.
            quit();
            return;
        }
        if (options.frameFile.isNotEmpty())
        {
            // The view lives on the stack and is never put on the desktop. It needs an explicit
            // size, because saveFrame takes the image dimensions from it.
            pomwick::stage::PaperStageView view(options.gpu
                                                    ? pomwick::stage::PaperStageView::Renderer::openGl
                                                    : pomwick::stage::PaperStageView::Renderer::software);
            view.setSize(options.width, options.height);
            juce::String message;
            if (!pomwick::viewer::ViewerWindow::applySkin(view, options, message))
            {
                std::cerr << message << std::endl;
                setApplicationReturnValue(1);
                quit();
                return;
            }
            pomwick::viewer::ViewerWindow::feed(view, options, options.time);
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(options.frameFile);
            const bool saved = pomwick::viewer::ViewerWindow::saveFrame(view, file, options.scale);
            if (!saved)
                std::cerr << "Could not write " << file.getFullPathName() << std::endl;
            setApplicationReturnValue(saved ? 0 : 1);
            quit();
            return;
        }
        window = std::make_unique<pomwick::viewer::ViewerWindow>(options);
    }

    // The window must be destroyed here, while JUCE is still running, and not later with the
    // application object.
    void shutdown() override { window.reset(); }
    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<pomwick::viewer::ViewerWindow> window;
};
} // namespace

START_JUCE_APPLICATION(ViewerApplication)

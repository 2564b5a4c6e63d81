/*
 * Hosts the stage in a window and holds the skin, feed and save steps that also work on a view
 * without one. The constructor sizes, dresses and feeds the view before showing it; after that
 * each timer tick advances the time and feeds the view again.
 */
#include "ViewerWindow.h"

#include <cmath>

namespace pomwick::viewer
{
ViewerWindow::ViewerWindow(const SceneOptions& opts)
    : juce::DocumentWindow("Pomwick stage", juce::Colours::black, juce::DocumentWindow::closeButton),
      options(opts),
      time(opts.time)
{
    auto view = std::make_unique<stage::PaperStageView>(
        options.gpu ? stage::PaperStageView::Renderer::openGl : stage::PaperStageView::Renderer::software);
    // The raw pointer is kept because release() below hands ownership to the window. It stays
    // valid as long as this content component is not replaced.
    stageView = view.get();
    view->setSize(options.width, options.height);
    juce::String message;
    applySkin(*view, options, message);
    setUsingNativeTitleBar(true);
    // Passing true makes the window fit itself to the content, which is why the view gets its size
    // first.
    setContentOwned(view.release(), true);
    setResizable(true, false);
    centreWithSize(getWidth(), getHeight());
    feed(*stageView, options, time);
    setVisible(true);
    if (options.animate)
        startTimerHz(60);
}

bool ViewerWindow::applySkin(stage::PaperStageView& view, const SceneOptions& options, juce::String& message)
{
    // No skin option counts as success and leaves the view's own look in place.
    if (options.skin.isEmpty())
        return true;
    if (options.skin.endsWith(".json"))
        return view.loadSkin(juce::File::getCurrentWorkingDirectory().getChildFile(options.skin), message);
    return view.loadBuiltInSkin(options.skin, message);
}

void ViewerWindow::feed(stage::PaperStageView& view, const SceneOptions& options, float time)
{
    // Works on a copy, so the swings below never build up in the options.
    auto input = options.input;
    input.time = time;
    // A slow swell of energy and a glance around, so every motion of the scene shows.
    input.energy = options.energy * (0.6f + 0.4f * std::sin(time * 0.7f));
    input.lookX = 0.4f * std::sin(time * 0.31f);
    input.lookY = 0.3f * std::sin(time * 0.23f);
    const auto settings = stage::PaperStageView::defaults();
    if (options.tape)
    {
        // Tape mode overrides any --object choice, and does so before both updateTape and update
        // so that they see the same object.
        input.object = 8;
        view.updateTape({true, false, false, 0.0f, 0.0f}, settings, input);
    }
    view.updateDrawer({}, 0.5f + 0.5f * std::sin(time), options.drawer);
    view.update(settings, input, {0.0f, 0.0f, 1200.0f, 680.0f});
}

bool ViewerWindow::saveFrame(stage::PaperStageView& view, const juce::File& file, float scale)
{
    // The image is measured in pixels: a 1180 by 718 view at scale 2 gives 2360 by 1436, and the
    // transform below enlarges the drawing to match.
    juce::Image frame(juce::Image::RGB, juce::roundToInt(static_cast<float>(view.getWidth()) * scale),
                      juce::roundToInt(static_cast<float>(view.getHeight()) * scale), true);
    {
        // The inner scope ends the Graphics object, so its drawing is finished before the image is
        // encoded.
        juce::Graphics g(frame);
        g.addTransform(juce::AffineTransform::scale(scale));
        view.paintEntireComponent(g, true);
    }
    // FileOutputStream appends to an existing file, so without this the new PNG would land behind
    // the old data.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream(frame, out);
}

void ViewerWindow::timerCallback()
{
    // Time moves by a fixed step per tick and not by the clock, so late ticks slow the animation
    // instead of making it jump.
    time += 1.0f / 60.0f;
    feed(*stageView, options, time);
}

bool ViewerWindow::keyPressed(const juce::KeyPress& key)
{
    if (key.getTextCharacter() == 's' || key.getTextCharacter() == 'S')
    {
        // Picks a file name not yet taken, so repeated presses keep the earlier frames.
        const auto file =
            juce::File::getCurrentWorkingDirectory().getNonexistentChildFile("stage-frame", ".png");
        saveFrame(*stageView, file);
        return true;
    }
    return false;
}

void ViewerWindow::closeButtonPressed()
{
    // The window does not delete itself; the application quits and its shutdown() destroys it.
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
} // namespace pomwick::viewer

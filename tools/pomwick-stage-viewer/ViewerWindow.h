#pragma once

#include "SceneOptions.h"

#include "pomwick/stage/PaperStageView.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace pomwick::viewer
{
// The stage in a window, fed a gently animated default scene at 60 Hz like the editor feeds it.
// S saves the current frame as a PNG beside the working folder.
class ViewerWindow : public juce::DocumentWindow, private juce::Timer
{
public:
    explicit ViewerWindow(const SceneOptions& options);

    // Paints the current frame into a PNG.
    static bool saveFrame(stage::PaperStageView& view, const juce::File& file, float scale = 1.0f);
    // Dresses the stage in the chosen skin; false with the reason on failure.
    static bool applySkin(stage::PaperStageView& view, const SceneOptions& options, juce::String& message);
    // Feeds the stage the scene at `time`.
    static void feed(stage::PaperStageView& view, const SceneOptions& options, float time);

    void closeButtonPressed() override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    void timerCallback() override;

    SceneOptions options;
    stage::PaperStageView* stageView = nullptr;
    float time = 0.0f;
};
} // namespace pomwick::viewer

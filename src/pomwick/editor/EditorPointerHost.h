#pragma once

#include "pomwick/editor/PointerRouter.h"

#include <functional>

namespace pomwick::stage
{
class PaperStageView;
}

namespace pomwick::ui
{
// The pointer's view of a real editor: its design frame over the stage area, the stage view's maps
// and hit test, the strip along the bottom of the stage area, and the scene and editor requests,
// which the editor hands in as functions.
class EditorPointerHost : public PointerHost
{
public:
    struct Geometry
    {
        std::function<int()> stripHeight;         // the keyboard row's height in pixels
        std::function<float()> designHeight;      // 646 while the sound editor layer is present
        std::function<bool()> soundEditorPresent; // whether the strip is there
    };

    struct Requests
    {
        std::function<bool()> sceneBusy;
        std::function<void()> audition;
        std::function<void()> queueRummage;
        std::function<bool(std::uint64_t)> beginDrawer;
        std::function<void()> resetCallClock;
        std::function<void()> restGesture;
        std::function<void()> advancePresentation;
        std::function<void(int)> performSceneAction;
        std::function<void()> openBalanceEntry;
        std::function<void()> showSketches;
    };

    static constexpr float stripBand = 44.0f; // the strip's height above the keyboard row

    EditorPointerHost(juce::Component& editor, stage::PaperStageView& view, Geometry geometry);

    Requests requests;

    juce::Point<float> designPoint(juce::Point<float> pixels) const override;
    juce::Point<float> pixelPoint(juce::Point<float> design) const;
    juce::Point<float> worldPoint(juce::Point<float> design) const override;
    juce::Point<float> drawingWorldPoint(juce::Point<float> design) const override;
    int stageTargetAt(juce::Point<float> design) const override;
    bool overStrip(juce::Point<float> pixels) const override;

    bool sceneBusy() const override;
    void audition() override;
    void queueRummage() override;
    bool beginDrawer(std::uint64_t token) override;
    void resetCallClock() override;
    void restGesture() override;
    juce::String skinBuiltInId() const override;
    void advancePresentation() override;
    void performSceneAction(int action) override;
    void openBalanceEntry() override;
    void showSketches() override;
    void repaint() override;
    void takeFocus() override;
    void showCursor(const juce::MouseCursor& cursor) override;

private:
    float stageAreaHeight() const;
    juce::Point<float> viewPoint(juce::Point<float> design) const;

    juce::Component& editor;
    stage::PaperStageView& view;
    Geometry geometry;
};
} // namespace pomwick::ui

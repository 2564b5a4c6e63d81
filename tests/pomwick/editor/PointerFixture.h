#pragma once

#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/editor/PointerRouter.h"
#include "pomwick/editor/SceneUnits.h"
#include "pomwick_test/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// A stand-in for the editor around the pointer router: an editor of `width` x `usable` pixels over
// the keyboard row, a flat stage whose scene units are the design units, a 44-pixel strip at the
// bottom, and a record of every request the router made.
class FakePointerHost : public pomwick::ui::PointerHost
{
public:
    float width = 1180.0f;
    float usable = 646.0f;
    int target = 0;
    bool busy = false;
    bool drawerStarts = true;
    std::vector<int> actions;
    int balanceEntries = 0, auditions = 0, rummagesQueued = 0, drawersBegun = 0, callResets = 0, menus = 0,
        rests = 0;
    juce::MouseCursor::StandardCursorType cursor = juce::MouseCursor::NormalCursor;

    juce::Point<float> designPoint(juce::Point<float> px) const override
    {
        return {px.x * 1180.0f / width, px.y * 646.0f / usable};
    }
    juce::Point<float> pixels(juce::Point<float> design) const
    {
        return {design.x * width / 1180.0f, design.y * usable / 646.0f};
    }
    juce::Point<float> worldPoint(juce::Point<float> design) const override
    {
        return pomwick::ui::SceneUnits::toWorld(design);
    }
    juce::Point<float> drawingWorldPoint(juce::Point<float> design) const override
    {
        return pomwick::ui::SceneUnits::toWorld(design);
    }
    int stageTargetAt(juce::Point<float>) const override { return target; }
    bool overStrip(juce::Point<float> px) const override { return px.y >= usable - 44.0f && px.y < usable; }
    bool sceneBusy() const override { return busy; }
    void audition() override { ++auditions; }
    void queueRummage() override { ++rummagesQueued; }
    bool beginDrawer(std::uint64_t) override
    {
        ++drawersBegun;
        return drawerStarts;
    }
    void resetCallClock() override { ++callResets; }
    void restGesture() override { ++rests; }
    juce::String skinBuiltInId() const override { return "thanksgiving"; }
    void performSceneAction(int action) override { actions.push_back(action); }
    void openBalanceEntry() override { ++balanceEntries; }
    void showSketches() override { ++menus; }
    void showCursor(const juce::MouseCursor& c) override
    {
        for (auto type : {juce::MouseCursor::NormalCursor, juce::MouseCursor::LeftRightResizeCursor,
                          juce::MouseCursor::PointingHandCursor, juce::MouseCursor::CrosshairCursor,
                          juce::MouseCursor::DraggingHandCursor})
            if (c == juce::MouseCursor(type))
                cursor = type;
    }
};

class PointerFixture : public ::testing::Test
{
protected:
    PointerFixture() : processor(PomwickProcessor::createForApplication()), router(*processor, host) {}

    // A pointer event at a design point.
    pomwick::ui::PointerEvent at(juce::Point<float> design, int clicks = 1) const
    {
        return {host.pixels(design), clicks};
    }

    void press(juce::Point<float> design, pomwick::ui::PointerEvent e = {})
    {
        e.position = host.pixels(design);
        router.mouseDown(e);
    }
    void dragTo(juce::Point<float> design) { router.mouseDrag(at(design)); }
    void release() { router.mouseUp({}); }

    // Replaces the sound's sketch (one undo step) and forgets the history before it.
    void startWith(const pomwick::Sketch& sketch, bool waveLayer = false)
    {
        pomwick::Patch patch = processor->patch();
        patch.sketch = sketch;
        patch.waveLayer = waveLayer;
        processor->publish(patch, 0, false);
    }

    // The number of undo steps, counted by undoing them all (so call it last).
    int undoSteps()
    {
        int steps = 0;
        while (processor->canUndo() && steps < 100)
        {
            processor->undo();
            ++steps;
        }
        return steps;
    }

    pomwick::test::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<PomwickProcessor> processor;
    FakePointerHost host;
    pomwick::ui::PointerRouter router;
};

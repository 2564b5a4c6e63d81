#include "SoundPanelFixture.h"

#include "pomwick/controls/EnvelopeGraph.h"
#include "pomwick/controls/ParameterReadout.h"
#include "pomwick/controls/WorkshopHandles.h"
#include "pomwick/controls/WorkshopOptions.h"
#include "pomwick/model/ModulationParameters.h"
#include "pomwick/soundeditor/LfoPicture.h"
#include "pomwick/soundeditor/ModulationControlValues.h"
#include "pomwick/soundeditor/ModulationEditor.h"
#include "pomwick/voice/LfoClock.h"

#include <cmath>
#include <map>

namespace
{
using pomwick::LfoParameters;
using pomwick::ui::LfoPicture;
using pomwick::ui::ModulationEditor;
using pomwick::ui::SoundPanel;

class ModPage : public SoundPanelFixture
{
protected:
    ModPage()
    {
        panel->select(SoundPanel::Tab::mod);
        editor = panel->modulationEditor.get();
    }

    ModulationEditor* editor = nullptr;
};

TEST_F(ModPage, ThePhaseHandleSitsAtTheCyclesQuarter)
{
    struct Case
    {
        float phase;
        std::int32_t shape;
        bool unipolar;
        float x, y;
    };
    const Case cases[] = {
        {0.0f, 0, false, 0.25f, 0.02f}, // sine at its top: 0.5 - 0.48
        {360.0f, 0, false, 0.25f, 0.02f}, {90.0f, 0, false, 0.0f, 0.02f},
        {270.0f, 0, false, 0.5f, 0.02f},  {0.0f, 0, true, 0.25f, 0.0f}, // unipolar: the top of the plot
        {0.0f, 2, false, 0.25f, 0.74f},                                 // rising saw at a quarter: -0.5
        {0.0f, 3, true, 0.25f, 0.0f},                                   // square: high in the first half
        {180.0f, 1, false, 0.75f, 0.5f},                                // triangle at a quarter: its zero
    };
    for (const auto& c : cases)
    {
        LfoParameters lfo;
        lfo.phase = c.phase;
        lfo.shape = c.shape;
        lfo.unipolar = c.unipolar;
        const auto at = LfoPicture::phaseHandle(lfo);
        EXPECT_NEAR(at.x, c.x, 1e-6f) << c.phase << " " << c.shape;
        EXPECT_NEAR(at.y, c.y, 1e-6f) << c.phase << " " << c.shape;
    }
}

TEST_F(ModPage, SampleAndHoldDrawsFourFixedSteps)
{
    EXPECT_FLOAT_EQ(LfoPicture::stepValue(0), -0.18330182f);
    EXPECT_FLOAT_EQ(LfoPicture::stepValue(1), -1.0f);
    LfoParameters lfo;
    lfo.shape = 4;
    for (const float phase : {0.0f, 123.0f})
    {
        lfo.phase = phase;
        for (int i = 0; i < LfoPicture::points; ++i)
            EXPECT_EQ(LfoPicture::pointValue(lfo, i),
                      LfoPicture::stepValue(static_cast<std::uint32_t>(i / 64)));
    }
    // The handle takes the step under it: phase 0 puts it at x 0.25, point 63.75, step 0.
    lfo.phase = 0.0f;
    EXPECT_NEAR(LfoPicture::phaseHandle(lfo).y, 0.5f - 0.48f * -0.18330182f, 1e-6f);
    lfo.phase = 180.0f; // x 0.75: step 2
    EXPECT_NEAR(LfoPicture::phaseHandle(lfo).y, 0.5f - 0.48f * LfoPicture::stepValue(2), 1e-6f);
}

// The drawn cycle is the cycle a voice's LFO runs: the engine's clock, started at the LFO's phase
// and read one cycle at 256 samples a cycle, gives the values drawn, shape by shape.
TEST_F(ModPage, TheDrawnCurveIsTheCycleTheVoiceRuns)
{
    const double rate = 255.0; // one cycle over 255 steps: sample i at i/255 of the cycle
    for (const std::int32_t shape : {0, 1, 2, 3})
        for (const float phase : {0.0f, 45.0f, 200.0f})
        {
            set("modLfo1On", 1.0f);
            set("modLfo1Shape", static_cast<float>(shape));
            set("modLfo1Phase", phase);
            set("modLfo1Hz", 4.0f);
            editor->refresh();
            ASSERT_EQ(editor->modulation.lfo1.shape, shape);
            ASSERT_FLOAT_EQ(editor->modulation.lfo1.phase, phase);
            auto lfo = editor->modulation.lfo1;
            lfo.hz = 20.0f; // the clock's top rate; the sample rate below makes 255 samples a cycle
            pomwick::LfoClock clock;
            pomwick::Timing timing;
            // The last point is the next cycle's start, which the clock reaches a rounding later.
            for (int i = 0; i + 1 < LfoPicture::points; ++i)
            {
                const float heard = clock.next(lfo, 20.0 * rate, timing, i, 1u, false);
                const float drawn = LfoPicture::pointValue(editor->modulation.lfo1, i);
                // The square flips exactly at its half; a sample landing there may fall either side.
                if (shape == 3 && std::abs(heard - drawn) > 1.0f)
                    continue;
                EXPECT_NEAR(heard, drawn, 2e-4f) << "shape " << shape << " phase " << phase << " point " << i;
            }
        }
}

TEST_F(ModPage, SyncSwapsTheRateForTheDivision)
{
    for (int view : {0, 1})
    {
        find<juce::Button>("mod-view-" + juce::String(view))->onClick();
        const std::size_t b = 8 * static_cast<std::size_t>(view);
        const char* tempo = view == 0 ? "modLfo1Tempo" : "modLfo2Tempo";
        set(tempo, 0.0f);
        panel->updateVisibility();
        EXPECT_TRUE(editor->readout(b + 4)->isEnabled());
        EXPECT_FALSE(editor->box(b + 5)->isEnabled());
        // The "Sync" switch inside the drop-down, clicked.
        auto* sync = editor->toggle(b + 3);
        EXPECT_EQ(sync->getButtonText(), "Sync");
        toggle(*sync);
        EXPECT_FLOAT_EQ(value(tempo), 1.0f);
        panel->updateVisibility();
        EXPECT_FALSE(editor->readout(b + 4)->isEnabled());
        EXPECT_TRUE(editor->box(b + 5)->isEnabled());
    }
}

TEST_F(ModPage, DraggingThePhaseHandleRightLowersThePhase)
{
    set("modLfo1Phase", 180.0f);
    auto& handles = editor->handleOverlay();
    EXPECT_TRUE(handles.isVisible());
    const auto plot = handles.plotBounds();
    const auto list = handles.handleProvider();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].parameterId, "modLfo1Phase");
    const juce::Point<float> at{plot.getX() + list[0].position.x * plot.getWidth(),
                                plot.getY() + list[0].position.y * plot.getHeight()};
    drag(handles, at, {{plot.getWidth() * 0.25f, 0.0f}});
    EXPECT_NEAR(value("modLfo1Phase"), 90.0f, 1.0f);
    drag(handles, handles.plotBounds().getCentre(), {{plot.getWidth(), 0.0f}});
    // Pressed away from the handle nothing moves; from the handle a whole width holds at 0.
    const auto again = handles.handleProvider()[0].position;
    drag(handles, {plot.getX() + again.x * plot.getWidth(), plot.getY() + again.y * plot.getHeight()},
         {{plot.getWidth(), 0.0f}});
    EXPECT_FLOAT_EQ(value("modLfo1Phase"), 0.0f);
    EXPECT_FLOAT_EQ(LfoPicture::phaseAfter(10.0f, -1.0f), 360.0f);
}

TEST_F(ModPage, TheViewsShowTheirSlots)
{
    // Every slot has the control its kind calls for, bound to its own parameter.
    int toggles = 0, boxes = 0, readouts = 0;
    for (std::size_t s = 0; s < ModulationEditor::slotCount; ++s)
    {
        toggles += editor->toggle(s) != nullptr;
        boxes += editor->box(s) != nullptr;
        readouts += editor->readout(s) != nullptr;
    }
    EXPECT_EQ(toggles, 7);
    EXPECT_EQ(boxes, 14);
    EXPECT_EQ(readouts, 6);
    EXPECT_EQ(editor->toggle(3)->getTooltip(),
              "Tempo uses the beat division; off uses Hz. Host anchored follows the host timeline when host "
              "sync is enabled and position is available.");
    EXPECT_EQ(editor->toggle(7)->getTooltip(),
              "Unipolar: 0 to 1. Bipolar: -1 to 1. Route depth sets direction and physical amount.");

    find<juce::Button>("mod-view-3")->onClick();
    for (int route = 1; route <= 4; ++route)
    {
        const auto s = ModulationEditor::routeSlot(route);
        EXPECT_TRUE(editor->box(s)->isVisible());
        EXPECT_TRUE(editor->box(s + 1)->isVisible());
        EXPECT_TRUE(editor->readout(s + 2)->isVisible());
        EXPECT_LT(editor->box(s)->getRight(), editor->box(s + 1)->getX());
        EXPECT_LT(editor->box(s + 1)->getRight(), editor->readout(s + 2)->getX());
    }
    EXPECT_FALSE(editor->handleOverlay().isVisible());
    EXPECT_FALSE(editor->toggle(0)->isVisible());

    // A route chosen in its boxes reaches the parameters.
    const auto s = ModulationEditor::routeSlot(2);
    editor->box(s)->setSelectedId(3, juce::sendNotificationSync);     // LFO 2
    editor->box(s + 1)->setSelectedId(6, juce::sendNotificationSync); // Utility cutoff
    EXPECT_FLOAT_EQ(value("modRoute2Source"), 2.0f);
    EXPECT_FLOAT_EQ(value("modRoute2Target"), 5.0f);

    find<juce::Button>("mod-view-2")->onClick();
    EXPECT_TRUE(editor->envelopeGraph().isVisible());
    EXPECT_TRUE(editor->toggle(16)->isVisible());
    EXPECT_FALSE(editor->box(s)->isVisible());

    find<juce::Button>("mod-view-1")->onClick();
    EXPECT_TRUE(editor->box(9)->isVisible());
    EXPECT_TRUE(editor->readout(12)->isVisible());
    EXPECT_TRUE(editor->timing(1).isVisible());
    EXPECT_FALSE(editor->timing(0).isVisible());
}

TEST_F(ModPage, ARouteRowTooNarrowForItsNumberHasNoRoomForItsControls)
{
    find<juce::Button>("mod-view-3")->onClick();
    editor->setSize(40, 216); // rows 20 px wide: all of it for the number
    for (int route = 1; route <= 4; ++route)
    {
        const auto s = ModulationEditor::routeSlot(route);
        EXPECT_EQ(editor->box(s)->getWidth(), 0);
        EXPECT_EQ(editor->box(s + 1)->getWidth(), 0);
        EXPECT_EQ(editor->readout(s + 2)->getWidth(), 0);
        EXPECT_EQ(editor->box(s)->getHeight(), 28); // 34 less 3 above and below
    }
}

TEST_F(ModPage, TheControlValuesReadEveryRow)
{
    using pomwick::sound::Id;
    std::map<Id, float> values{
        {Id::modLfo1On, 0.6f},       {Id::modLfo1Shape, 2.9f},    {Id::modLfo1Mode, 1.2f},
        {Id::modLfo1Tempo, 0.4f},    {Id::modLfo1Hz, 3.25f},      {Id::modLfo1Division, 5.5f},
        {Id::modLfo1Phase, 45.5f},   {Id::modLfo1Unipolar, 1.0f}, {Id::modLfo2On, 0.5f},
        {Id::modLfo2Tempo, 1.0f},    {Id::modEnvOn, 1.0f},        {Id::modEnvAttack, 12.0f},
        {Id::modEnvDecay, 450.0f},   {Id::modEnvSustain, 40.0f},  {Id::modEnvRelease, 900.0f},
        {Id::modRoute3Source, 3.0f}, {Id::modRoute3Target, 7.0f}, {Id::modRoute3Depth, -50.0f},
    };
    const auto m = pomwick::modulationControlValues(
        [&](Id id)
        {
            const auto found = values.find(id);
            return found == values.end() ? 0.0f : found->second;
        });
    EXPECT_TRUE(m.lfo1.on);
    EXPECT_EQ(m.lfo1.shape, 2);
    EXPECT_EQ(m.lfo1.mode, 1);
    EXPECT_FALSE(m.lfo1.tempo);
    EXPECT_FLOAT_EQ(m.lfo1.hz, 3.25f);
    EXPECT_EQ(m.lfo1.division, 5);
    EXPECT_FLOAT_EQ(m.lfo1.phase, 45.5f);
    EXPECT_TRUE(m.lfo1.unipolar);
    EXPECT_FALSE(m.lfo2.on); // 0.5 is not above 0.5
    EXPECT_TRUE(m.lfo2.tempo);
    EXPECT_TRUE(m.modEnvOn);
    EXPECT_FLOAT_EQ(m.modEnv.attack, 12.0f);
    EXPECT_FLOAT_EQ(m.modEnv.decay, 450.0f);
    EXPECT_FLOAT_EQ(m.modEnv.sustain, 0.4f);
    EXPECT_FLOAT_EQ(m.modEnv.release, 900.0f);
    EXPECT_EQ(m.routes[2].source, 3);
    EXPECT_EQ(m.routes[2].target, 7);
    EXPECT_FLOAT_EQ(m.routes[2].depth, -0.5f);
    EXPECT_EQ(m.routes[0].source, 0);
}
} // namespace

// One full frame of the paper stage drawn by the software renderer, as the editor shows it at
// 60 Hz: at 1180 x 718 and at twice the pixel density, with the scene animating (the mascot and
// the object move every frame), still, with nothing kept from the frame before, and with the look
// direction moving (alone, and with the mascot and the tape dispenser moving too), as it does when
// the editor follows the pointer.
#include "pomwick/stage/PaperStageView.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using pomwick::stage::Input;
using pomwick::stage::PaperStageView;

enum Mode
{
    animating = 0,
    still = 1,
    cold = 2,
    instrument = 3,
    look = 4,           // only the look direction moves
    lookAndMotion = 5,  // the look, the mascot and the tape dispenser move
    instrumentLook = 6, // the instrument scene with the look, the mascot and the tape moving
};

bool looks(Mode mode)
{
    return mode == look || mode == lookAndMotion || mode == instrumentLook;
}

bool animates(Mode mode)
{
    return mode != still && mode != look;
}

bool tapes(Mode mode)
{
    return mode == lookAndMotion || mode == instrumentLook;
}

void frame(benchmark::State& state)
{
    const float scale = static_cast<float>(state.range(0));
    const auto mode = static_cast<Mode>(state.range(1));
    juce::ScopedJuceInitialiser_GUI gui;
    const auto settings = PaperStageView::defaults();
    juce::Image target(juce::Image::RGB, juce::roundToInt(1180 * scale), juce::roundToInt(718 * scale), true);
    float time = 0.0f;
    float phase = 0.0f;
    auto view = std::make_unique<PaperStageView>();
    view->setSize(1180, 718);
    Input input;
    input.energy = 0.8f;
    input.instrumentScene = mode == instrument || mode == instrumentLook;
    input.verticalCliff = input.instrumentScene;
    if (tapes(mode))
        input.object = 8;
    view->updateDrawer({}, 0.6f, true);
    pomwick::tape::State tape;
    tape.shown = tapes(mode);
    tape.attached = true;
    // One frame at 60 Hz: the look eases towards a pointer circling the stage.
    const auto step = [&]
    {
        if (animates(mode))
            time += 1.0f / 60.0f;
        input.time = time;
        if (looks(mode))
        {
            phase += 1.0f / 60.0f;
            input.lookX = 0.7f * std::sin(1.3f * phase);
            input.lookY = 0.5f * std::cos(0.9f * phase);
        }
        if (tapes(mode))
            view->updateTape(tape, settings, input);
        view->update(settings, input, {0.0f, 0.0f, 1200.0f, 680.0f});
        juce::Graphics g(target);
        g.addTransform(juce::AffineTransform::scale(scale));
        view->paint(g);
    };
    if (mode != cold)
        for (int warm = 0; warm < 3; ++warm)
            step(); // the first frames draw everything and fill the caches: measure the ones after
    for (auto _ : state)
    {
        if (mode == cold)
        {
            state.PauseTiming();
            view = std::make_unique<PaperStageView>();
            view->setSize(1180, 718);
            view->updateDrawer({}, 0.6f, true);
            state.ResumeTiming();
        }
        step();
        benchmark::DoNotOptimize(target.getPixelAt(10, 10));
    }
}
BENCHMARK(frame)
    ->ArgNames({"scale", "mode"})
    ->ArgsProduct({{1, 2}, {animating, still, cold, instrument, look, lookAndMotion, instrumentLook}})
    ->Unit(benchmark::kMillisecond);

// What a frame costs when nothing moves (a still scene, or Reduced motion with the clock and the
// look running): the hand-over finds the frame unchanged and asks for no repaint.
void unchangedFrame(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto settings = PaperStageView::defaults();
    PaperStageView view;
    view.setSize(1180, 718);
    Input input;
    input.energy = 0.8f;
    input.reduced = true;
    view.update(settings, input, {0.0f, 0.0f, 1200.0f, 680.0f});
    for (auto _ : state)
    {
        input.time += 1.0f / 60.0f;
        input.lookX = 0.7f * std::sin(input.time);
        view.update(settings, input, {0.0f, 0.0f, 1200.0f, 680.0f});
    }
}
BENCHMARK(unchangedFrame)->Unit(benchmark::kMicrosecond);
} // namespace

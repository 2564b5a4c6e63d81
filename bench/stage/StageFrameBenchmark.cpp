// One full frame of the paper stage drawn by the software renderer, as the editor shows it at
// 60 Hz: at 1180 x 718 and at twice the pixel density, with the scene animating (the mascot and
// the object move every frame), still, and with nothing kept from the frame before.
#include "pomwick/stage/PaperStageView.h"

#include <benchmark/benchmark.h>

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
};

void frame(benchmark::State& state)
{
    const float scale = static_cast<float>(state.range(0));
    const auto mode = static_cast<Mode>(state.range(1));
    juce::ScopedJuceInitialiser_GUI gui;
    const auto settings = PaperStageView::defaults();
    juce::Image target(juce::Image::RGB, juce::roundToInt(1180 * scale), juce::roundToInt(718 * scale), true);
    float time = 0.0f;
    auto view = std::make_unique<PaperStageView>();
    view->setSize(1180, 718);
    Input input;
    input.energy = 0.8f;
    input.instrumentScene = mode == instrument;
    input.verticalCliff = mode == instrument;
    view->updateDrawer({}, 0.6f, true);
    if (mode != cold)
    {
        // The first frame draws everything: the frames measured are the ones after it.
        view->update(settings, input, {0.0f, 0.0f, 1200.0f, 680.0f});
        juce::Graphics g(target);
        g.addTransform(juce::AffineTransform::scale(scale));
        view->paint(g);
    }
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
        if (mode != still)
            time += 1.0f / 60.0f;
        input.time = time;
        view->update(settings, input, {0.0f, 0.0f, 1200.0f, 680.0f});
        juce::Graphics g(target);
        g.addTransform(juce::AffineTransform::scale(scale));
        view->paint(g);
        benchmark::DoNotOptimize(target.getPixelAt(10, 10));
    }
}
BENCHMARK(frame)
    ->ArgNames({"scale", "mode"})
    ->Args({1, animating})
    ->Args({2, animating})
    ->Args({1, still})
    ->Args({2, still})
    ->Args({1, cold})
    ->Args({2, cold})
    ->Args({1, instrument})
    ->Args({2, instrument})
    ->Unit(benchmark::kMillisecond);
} // namespace

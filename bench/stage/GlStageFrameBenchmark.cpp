// One full frame of the paper stage through the OpenGL layer next to the software renderer, as the
// editor shows it: the draw list built, drawn, read back and copied into the editor's picture, at
// 1180 x 718 and at twice the pixel density. Needs a display (run it under Xvfb); without one the
// OpenGL rows report an error and are skipped.
#include "pomwick/stage/PaperStageView.h"

#include <benchmark/benchmark.h>

namespace
{
using pomwick::stage::Input;
using pomwick::stage::PaperStageView;

enum Scene
{
    animating = 0,
    instrument = 1,
};

void frame(benchmark::State& state)
{
    const float scale = static_cast<float>(state.range(0));
    const bool gpu = state.range(1) != 0;
    const auto scene = static_cast<Scene>(state.range(2));
    juce::ScopedJuceInitialiser_GUI gui;
    // OpenGL even on a software rasteriser: this benchmark times the layer itself.
    PaperStageView view(gpu ? PaperStageView::Renderer::openGl : PaperStageView::Renderer::software);
    if (gpu && !view.drawsWithGpu())
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    view.setSize(1180, 718);
    view.updateDrawer({}, 0.6f, true);
    const auto settings = PaperStageView::defaults();
    juce::Image target(juce::Image::RGB, juce::roundToInt(1180 * scale), juce::roundToInt(718 * scale), true);
    Input input;
    input.energy = 0.8f;
    input.instrumentScene = scene == instrument;
    input.verticalCliff = scene == instrument;
    float time = 0.0f;
    const auto step = [&]
    {
        time += 1.0f / 60.0f;
        input.time = time;
        view.update(settings, input, {0.0f, 0.0f, 1200.0f, 680.0f});
        juce::Graphics g(target);
        g.addTransform(juce::AffineTransform::scale(scale));
        view.paint(g);
    };
    // The first frames make the frame buffer, the kept pictures and the layers: time the ones after.
    for (int warm = 0; warm < 3; ++warm)
        step();
    for (auto _ : state)
    {
        step();
        benchmark::DoNotOptimize(target.getPixelAt(10, 10));
    }
}
BENCHMARK(frame)
    ->ArgNames({"scale", "gpu", "scene"})
    ->ArgsProduct({{1, 2}, {0, 1}, {animating, instrument}})
    ->Unit(benchmark::kMillisecond);
} // namespace

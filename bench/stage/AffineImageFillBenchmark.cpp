// The stage's largest moving picture (the band, 1320 x 660, nearly three quarters transparent)
// drawn shrunk and turned a little into an RGB frame at twice the pixel density: by the stage's
// fast fill, reading every pixel or skipping the picture's invisible blocks, and by JUCE's
// transformed image fill, which it replaces.
#include "pomwick/stage/AffineImageFill.h"
#include "pomwick/stage/SceneArtwork.h"

#include <benchmark/benchmark.h>

namespace
{
using pomwick::stage::AffineImageFill;

const auto placement = juce::AffineTransform::scale(0.82f, 0.79f).rotated(0.03f).translated(290.3f, 400.6f);

juce::Image band()
{
    return pomwick::stage::SceneArtwork::load("band_png").convertedToFormat(juce::Image::ARGB);
}

void fastFill(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto picture = band();
    juce::Image frame(juce::Image::RGB, 2360, 1436, true);
    juce::Path outline;
    outline.addRectangle(picture.getBounds());
    const pomwick::stage::VisibleBlocks blocks(picture);
    const bool skipping = state.range(0) != 0;
    for (auto _ : state)
    {
        const juce::EdgeTable coverage(frame.getBounds(), outline, placement);
        AffineImageFill::fill(frame, picture, placement, coverage, 255, skipping ? &blocks : nullptr);
        benchmark::DoNotOptimize(frame.getPixelAt(700, 700));
    }
    state.counters["pixels"] = 1320.0 * 660.0 * 0.82 * 0.79;
}

void juceFill(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto picture = band();
    juce::Image frame(juce::Image::RGB, 2360, 1436, true);
    for (auto _ : state)
    {
        juce::Graphics g(frame);
        g.drawImageTransformed(picture, placement);
        benchmark::DoNotOptimize(frame.getPixelAt(700, 700));
    }
}
BENCHMARK(fastFill)->ArgName("skipping")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(juceFill)->Unit(benchmark::kMillisecond);
} // namespace

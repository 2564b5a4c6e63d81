// One whole frame of the editor window as the application runs it at 60 Hz: the presentation frame
// (advancePresentation) and the window's painting with the stage's software renderer, at 1180 x 718
// and at twice the pixel density, with the pointer moving across the stage so the scene's look
// follows it. The counter "frame_median_ms" is the median of the single frames
// measured, "advance_median_ms" that of the presentation frame alone.
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/editor/PomwickEditor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
bool noKeys(int)
{
    return false;
}

void frame(benchmark::State& state)
{
    const float scale = static_cast<float>(state.range(0));
    const bool reduced = state.range(1) != 0;
    const bool still = state.range(2) != 0;
    juce::ScopedJuceInitialiser_GUI gui;
    auto processor = PomwickProcessor::createForApplication();
    auto editor = std::make_unique<PomwickEditor>(*processor, false, false, &noKeys, nullptr, "thanksgiving");
    editor->presentation(); // the editor is built: 1180 x 718
    if (reduced)
        editor->chooseReducedMotion(true);
    juce::Image target(juce::Image::ARGB, juce::roundToInt(editor->getWidth() * scale),
                       juce::roundToInt(editor->getHeight() * scale), true);
    const auto paintWindow = [&]
    {
        juce::Graphics g(target);
        g.addTransform(juce::AffineTransform::scale(scale));
        editor->paintEntireComponent(g, false);
    };
    paintWindow();

    std::vector<double> frames, advances;
    frames.reserve(4096);
    advances.reserve(4096);
    int step = 0;
    for (auto _ : state)
    {
        const auto begin = std::chrono::steady_clock::now();
        if (!still)
        {
            // The pointer sweeps back and forth across the stage above the chalkboard.
            const float u = 0.5f + 0.5f * std::sin(static_cast<float>(step++) * 0.05f);
            const juce::Point<float> p{40.0f + 1100.0f * u, 120.0f + 180.0f * u};
            editor->pointerPoint = p;
            editor->lookTarget = {std::clamp((p.x - 590.0f) / 590.0f, -1.0f, 1.0f),
                                  std::clamp((p.y - 435.0f) / 435.0f, -1.0f, 1.0f)};
        }
        editor->advancePresentation(1.0f / 60.0f);
        const auto advanced = std::chrono::steady_clock::now();
        paintWindow();
        benchmark::DoNotOptimize(target.getPixelAt(10, 10));
        const auto end = std::chrono::steady_clock::now();
        frames.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
        advances.push_back(std::chrono::duration<double, std::milli>(advanced - begin).count());
    }
    const auto median = [](std::vector<double>& v)
    {
        if (v.empty())
            return 0.0;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["frame_median_ms"] = median(frames);
    // The presentation frame's share; the rest is the window's painting (almost all of it the stage).
    state.counters["advance_median_ms"] = median(advances);
}
BENCHMARK(frame)
    ->ArgNames({"scale", "reduced", "still"})
    ->Args({1, 0, 0})
    ->Args({2, 0, 0})
    ->Args({1, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
} // namespace

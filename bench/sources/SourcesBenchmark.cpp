// The cost of reading sample sources on the audio thread: one band-limited read at 32 and 64 taps
// (and the linear read for comparison), and the Object layer of 16 voices, per output sample.
#include "pomwick/sources/PreparedSampleReadKernel.h"
#include "pomwick/sources/SampleReader.h"
#include "pomwick/sources/Source.h"
#include "pomwick/voice/ObjectVoice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace pomwick;

// The machine may be shared: with --benchmark_repetitions the fastest run is the cost itself.
double fastest(const std::vector<double>& runs)
{
    return *std::min_element(runs.begin(), runs.end());
}

const PreparedSampleReadKernel& kernel()
{
    static const PreparedSampleReadKernel instance;
    return instance;
}

const Source& testSource(bool stereo)
{
    static const auto make = [](bool twoChannels)
    {
        auto source = std::make_unique<Source>();
        for (int i = 0; i < 480000; ++i)
        {
            source->left.push_back(0.5f * std::sin(0.0123f * static_cast<float>(i)));
            if (twoChannels)
                source->right.push_back(0.5f * std::cos(0.0171f * static_cast<float>(i)));
        }
        prepareSource(*source);
        return source;
    };
    static const auto mono = make(false);
    static const auto twoChannels = make(true);
    return stereo ? *twoChannels : *mono;
}

// One read per iteration along a steady playback ratio. Arguments: taps (32 or 64; 0 = linear),
// stereo.
void sampleReaderRead(benchmark::State& state)
{
    const int taps = static_cast<int>(state.range(0));
    const Source& source = testSource(state.range(1) != 0);
    // A whole-source read at ratio 1.5 uses 32 taps; a region read (first above 0) uses 64.
    const double ratio = 1.5;
    const double first = taps == 64 ? 1.0 : 0.0;
    const auto plan = SampleReader::select(source, ratio, taps == 0 ? nullptr : &kernel(), first, -1.0);
    if (taps != 0 && plan.taps != taps)
        state.SkipWithError("unexpected plan");
    double position = 1000.25;
    float sum = 0.0f;
    for (auto _ : state)
    {
        const StereoFrame f = SampleReader::readStereo(source, position, plan);
        sum += f.left + f.right;
        position += ratio;
        if (position > 470000.0)
            position = 1000.25;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
// The mip levels of a one-second sound, into levels already allocated: the filtering alone, most of
// the CPU of decoding a bundled sound when a processor is built.
void mipLevels(benchmark::State& state)
{
    std::vector<float> samples(48000);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (float& x : samples)
        x = noise(random);
    Source::MipLevels levels;
    for (auto _ : state)
    {
        buildMipLevels(samples, levels);
        benchmark::DoNotOptimize(levels[0].data());
    }
    state.counters["ns_per_frame"] =
        benchmark::Counter(double(samples.size()) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(mipLevels);
BENCHMARK(sampleReaderRead)
    ->ComputeStatistics("min", fastest)
    ->Args({32, 0})
    ->Args({64, 0})
    ->Args({32, 1})
    ->Args({64, 1})
    ->Args({0, 1});

// 16 Object layers for one output sample per iteration; the counter reports the share of one core
// the layers need at 48 kHz. Argument: 0 plain key-tracked playback, 1 a region with a loop and
// fades, 2 scrubbing grains mixed in, 3 plain playback under a 5 Hz vibrato (the ratio moves every
// sample, as a pitch LFO moves it).
void objectLayerSixteenVoices(benchmark::State& state)
{
    const Source& source = testSource(false);
    const int variant = static_cast<int>(state.range(0));
    SampleParameters parameters;
    if (variant == 1)
    {
        parameters.sampleRegion = true;
        parameters.sampleStart = 0.1f;
        parameters.sampleEnd = 0.9f;
        parameters.sampleFadeIn = 10.0f;
        parameters.sampleFadeOut = 10.0f;
    }
    std::array<ObjectVoice, 16> voices;
    std::array<ObjectVoice::Playback, 16> playbacks;
    for (std::size_t i = 0; i < voices.size(); ++i)
    {
        voices[i].prepare(48000.0);
        voices[i].configure(parameters, source, 48, &kernel(), nullptr, nullptr);
        playbacks[i].ratio = playbacks[i].plainRatio = std::exp2(static_cast<double>(i % 12) / 12.0);
        playbacks[i].loop = variant == 1;
        playbacks[i].loopStart = 0.2f;
        playbacks[i].loopEnd = 0.3f;
        playbacks[i].seam = 10.0f;
        playbacks[i].scrub = variant == 2;
        playbacks[i].scrubMix = 0.5f;
        playbacks[i].scrubPosition = 0.3f;
    }
    std::array<double, 16> ratios{};
    for (std::size_t i = 0; i < voices.size(); ++i)
        ratios[i] = playbacks[i].plainRatio;
    const double turn = 2.0 * 3.14159265358979 * 5.0 / 48000.0;
    double phase = 0.0;
    float sum = 0.0f;
    for (auto _ : state)
    {
        if (variant == 3)
        {
            const double vibrato = 1.0 + 0.01 * std::sin(phase);
            phase = std::fmod(phase + turn, 2.0 * 3.14159265358979);
            for (std::size_t i = 0; i < voices.size(); ++i)
                playbacks[i].ratio = playbacks[i].plainRatio = ratios[i] * vibrato;
        }
        for (std::size_t i = 0; i < voices.size(); ++i)
        {
            const ObjectVoice::Output out = voices[i].next(source, playbacks[i], ObjectVoice::Mode::plain);
            sum += out.frame.left;
            // Struck again at the end, so that the layers are measured playing, not played out.
            if (out.finished)
            {
                voices[i].prepare(48000.0);
                voices[i].configure(parameters, source, 48, &kernel(), nullptr, nullptr);
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
    // Seconds of one core per second of 48 kHz audio.
    // Share of one core the 16 layers need at 48 kHz (seconds of work per second of audio).
    state.counters["coreShare"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 48000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(objectLayerSixteenVoices)->ComputeStatistics("min", fastest)->Arg(0)->Arg(1)->Arg(2)->Arg(3);
} // namespace

// Costs of the voice engine: building the two wavetable banks at start-up, and the instrument at
// sixteen sounding voices with every layer on (the Object layer reading through the sinc kernel),
// for the costliest Wave paths, for the hybrid body with every modulation at work, and for the
// Utility layer alone; for comparison, the table's default sound. "voice_ns" is the cost of one voice for one
// sample; "core_pct_48k" the share of one core that sixteen voices take at 48 kHz.

#include "pomwick/model/ParamSnapshot.h"
#include "pomwick/model/TypedControls.h"
#include "pomwick/sources/PreparedSampleReadKernel.h"
#include "pomwick/sources/Source.h"
#include "pomwick/voice/BasicInstrument.h"
#include "pomwick/voice/HarmonicBody.h"
#include "pomwick/voice/HarmonicRecipe.h"
#include "pomwick/voice/PreparedBodyBank.h"
#include "pomwick/voice/PreparedExtendedBodyBank.h"
#include "pomwick/voice/UtilityVoice.h"

#include <benchmark/benchmark.h>

#include <xmmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

using namespace pomwick;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

const PreparedBodyBank& basicBank()
{
    static const PreparedBodyBank bank;
    return bank;
}

const PreparedExtendedBodyBank& extendedBank()
{
    static const PreparedExtendedBodyBank bank;
    return bank;
}

const PreparedSampleReadKernel& readKernel()
{
    static const PreparedSampleReadKernel kernel;
    return kernel;
}

// The audio callback runs with denormals flushed; so do the measurements.
void flushDenormals()
{
    _mm_setcsr(_mm_getcsr() | 0x8040);
}

void report(benchmark::State& state, double voiceSamples)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(voiceSamples));
    state.counters["voice_ns"] =
        benchmark::Counter(voiceSamples * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Sixteen voices need 768,000 voice-samples a second: the time they take per second of audio,
    // read in percent of one core.
    state.counters["core_pct_48k"] = benchmark::Counter(
        voiceSamples / (16.0 * 48000.0) / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

enum class WavePath
{
    recipe,    // the felt recipe: twelve partials
    pulse,     // two extended-bank saws
    extended,  // extended-bank saw
    hybrid,    // the three-partial body
    noise,     // white noise in the Wave layer
    modulated, // the hybrid body with both LFOs, four routes, vibrato, pressure and expression
    scrubbed,  // the same with the pad played and a jittered sketch: the Object layer scrubs in grains
    defaults   // the table's default sound: hybrid body, no filter, no envelopes, Utility off
};

void instrumentSixteenVoices(benchmark::State& state, WavePath path)
{
    flushDenormals();
    // A two-second recording for the Object layer, read through the windowed-sinc kernel as the
    // processor reads it.
    auto source = std::make_shared<Source>();
    source->left.resize(96000);
    for (std::size_t i = 0; i < source->left.size(); ++i)
        source->left[i] = 0.1f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    prepareSource(*source);
    Patch patch;
    patch.source = source;
    patch.waveLayer = true;
    patch.rootNote = 60;

    ParamSnapshot snapshot = ParamSnapshot::defaults();
    auto set = [&](sound::Id id, float v) { snapshot.sound[sound::index(id)] = v; };
    if (path != WavePath::defaults)
        set(sound::Id::utilityEnabled, 1.0f);
    if (path != WavePath::defaults)
    {
        set(sound::Id::utilityFilter, 1.0f);
        set(sound::Id::utilityColor, 1.0f);
        set(sound::Id::bodyFilter, 1.0f);
        set(sound::Id::bodyEnvelope, 1.0f);
        set(sound::Id::objectEnvelope, 1.0f);
        set(sound::Id::modEnvOn, 1.0f);
        set(sound::Id::bodyKeyTracking, 50.0f); // keeps the Wave filter modulated every sample
    }
    switch (path)
    {
    case WavePath::recipe:
        set(sound::Id::bodyWave, 5.0f);
        break;
    case WavePath::pulse:
        set(sound::Id::bodySourceFamily, 1.0f);
        set(sound::Id::bodyPulseEdge, 30.0f);
        break;
    case WavePath::extended:
        set(sound::Id::bodyWave, 3.0f);
        set(sound::Id::bodyExtendedBandwidth, 1.0f);
        set(sound::Id::bodyEdge, 30.0f);
        break;
    case WavePath::hybrid:
    case WavePath::defaults:
        break;
    case WavePath::noise:
        set(sound::Id::bodySourceFamily, 2.0f);
        break;
    case WavePath::modulated:
    case WavePath::scrubbed:
        set(sound::Id::modLfo1On, 1.0f);
        set(sound::Id::modLfo1Hz, 5.0f);
        set(sound::Id::modLfo2On, 1.0f);
        set(sound::Id::modLfo2Mode, 1.0f);
        set(sound::Id::modLfo2Shape, 1.0f);
        for (const auto& [first, from, target] : {std::tuple{sound::Id::modRoute1Source, 1.0f, 1.0f},
                                                  std::tuple{sound::Id::modRoute2Source, 2.0f, 2.0f},
                                                  std::tuple{sound::Id::modRoute3Source, 3.0f, 5.0f},
                                                  std::tuple{sound::Id::modRoute4Source, 1.0f, 7.0f}})
        {
            snapshot.sound[sound::index(first)] = from;
            snapshot.sound[sound::index(first) + 1] = target;
            snapshot.sound[sound::index(first) + 2] = 30.0f;
        }
        set(sound::Id::wheelVibrato, 50.0f);
        set(sound::Id::pressureMode, 1.0f);
        set(sound::Id::pressureCutoff, 2.0f);
        set(sound::Id::expressionDepth, 100.0f);
        if (path == WavePath::modulated)
            break;
        set(sound::Id::gestureInput, 1.0f);
        set(sound::Id::gestureXTarget, 3.0f);
        set(sound::Id::gestureYTarget, 8.0f);
        set(sound::Id::gestureX, 70.0f);
        set(sound::Id::sketchBodyCutoff, 2.0f);
        for (int i = 0; i < 64; ++i)
            patch.sketch.points[patch.sketch.count++] = {static_cast<float>(i) / 63.0f,
                                                         0.5f + 0.4f * static_cast<float>(std::sin(i * 0.3)),
                                                         i % 16 == 0};
        patch.sketch.jitter = true;
        break;
    }
    ControlsContext context;
    context.kernel = &readKernel();
    context.bank = &basicBank();
    context.extendedBank = &extendedBank();
    const Controls controls = controlsFrom(snapshot, &patch, context);

    auto instrument = std::make_unique<Instrument>();
    instrument->prepare(rate);
    instrument->setPatch(&patch);
    // Sixteen sounding voices: eight held, eight released into a long fade on other channels.
    Controls longTail = controls;
    longTail.tail = 1200.0f;
    for (int n = 0; n < 16; ++n)
    {
        instrument->event({NoteEvent::noteOn, 40 + n * 3, n, 0.9f, NoteOrigin::midi}, longTail);
        if (n < 8)
            instrument->event({NoteEvent::noteOff, 40 + n * 3, n, 1.0f, NoteOrigin::midi}, longTail);
        if (path == WavePath::modulated || path == WavePath::scrubbed)
        {
            instrument->event({NoteEvent::modWheel, 48, n, 0.8f, NoteOrigin::midi}, longTail);
            instrument->event({NoteEvent::expression, 48, n, 0.7f, NoteOrigin::midi}, longTail);
            instrument->event({NoteEvent::polyPressure, 40 + n * 3, n, 0.6f, NoteOrigin::midi}, longTail);
        }
    }
    std::vector<float> left(block), right(block);
    double voiceSamples = 0.0;
    int rendered = 0;
    for (auto _ : state)
    {
        instrument->render(left.data(), right.data(), block, controls, Timing{});
        benchmark::DoNotOptimize(left.data());
        voiceSamples += static_cast<double>(instrument->published().voices) * block;
        // Keep all sixteen sounding: restart the released ones before their fade ends.
        if (++rendered % 100 == 0)
            for (int n = 0; n < 8; ++n)
            {
                instrument->event({NoteEvent::noteOn, 40 + n * 3, n, 0.9f, NoteOrigin::midi}, longTail);
                instrument->event({NoteEvent::noteOff, 40 + n * 3, n, 1.0f, NoteOrigin::midi}, longTail);
            }
    }
    report(state, voiceSamples);
}

// The Utility layers' settings: pink noise through the filter, with its envelope.
UtilityParameters filteredPinkBed()
{
    UtilityParameters parameters;
    parameters.utilityEnabled = true;
    parameters.utilityColor = 1;
    parameters.utilityLevel = 0.5f;
    parameters.envelope = {1.0f, 100.0f, 1.0f, 30.0f, 1, 2, 2};
    parameters.utilityFilter = true;
    parameters.utilityCutoff = 3000.0f;
    parameters.utilityResonance = 1.0f;
    return parameters;
}

void utilityLayerAlone(benchmark::State& state)
{
    flushDenormals();
    const UtilityParameters parameters = filteredPinkBed();
    std::array<UtilityVoice, 16> voices{};
    for (std::size_t v = 0; v < voices.size(); ++v)
        voices[v].start(rate, 1.0f, parameters, {static_cast<std::uint32_t>(v)});
    double voiceSamples = 0.0;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int s = 0; s < block; ++s)
            for (auto& v : voices)
                sum += v.next();
        benchmark::DoNotOptimize(sum);
        voiceSamples += 16.0 * block;
    }
    report(state, voiceSamples);
}

// The same sixteen layers as a voice renders them, one voice's run after another, with the filter's
// cutoff modulation moving every sample: range(0) 0 takes a sample at a time (modulateFilter when
// the cutoff moves, then next()), else runs of range(0) samples through nextRun.
void utilityLayerModulated(benchmark::State& state)
{
    flushDenormals();
    const int length = static_cast<int>(state.range(0));
    const UtilityParameters parameters = filteredPinkBed();
    std::array<UtilityVoice, 16> voices{};
    std::array<float, 16> applied{};
    for (std::size_t v = 0; v < voices.size(); ++v)
        voices[v].start(rate, 1.0f, parameters, {static_cast<std::uint32_t>(v)});
    std::array<float, block> octaves{}, out{};
    double voiceSamples = 0.0;
    double phase = 0.0;
    for (auto _ : state)
    {
        for (float& o : octaves)
        {
            phase += 0.01;
            o = static_cast<float>(std::sin(phase));
        }
        float sum = 0.0f;
        for (std::size_t v = 0; v < voices.size(); ++v)
        {
            UtilityVoice& u = voices[v];
            if (length == 0)
                for (std::size_t i = 0; i < block; ++i)
                {
                    if (octaves[i] != applied[v])
                    {
                        u.modulateFilter(parameters, octaves[i]);
                        applied[v] = octaves[i];
                    }
                    sum += u.active() ? u.next() : 0.0f;
                }
            else
                for (int at = 0; at < block; at += length)
                {
                    const auto from = static_cast<std::size_t>(at);
                    u.nextRun(parameters, octaves.data() + from, applied[v], out.data() + from,
                              std::min(length, block - at));
                }
        }
        for (const float x : out)
            sum += x;
        benchmark::DoNotOptimize(sum);
        voiceSamples += 16.0 * block;
    }
    report(state, voiceSamples);
}

// Sixteen additive bodies of twelve partials under a slow vibrato (the step turned every sample),
// one high enough that its top partials fade: the additive body's own share of a voice.
void harmonicBodyAlone(benchmark::State& state)
{
    flushDenormals();
    HarmonicRecipe recipe = waveformRecipe(5);
    std::array<HarmonicBody, 16> bodies{};
    std::array<double, 16> frequencies{};
    for (std::size_t v = 0; v < bodies.size(); ++v)
    {
        bodies[v].start(rate, 0.8f, recipe);
        frequencies[v] = 55.0 * std::exp2(static_cast<double>(v) * 5.0 / 12.0);
    }
    double voiceSamples = 0.0;
    double vibrato = 0.0;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int s = 0; s < block; ++s)
        {
            vibrato += 1e-4;
            const double depth = 1.0 + 0.002 * std::sin(vibrato);
            for (std::size_t v = 0; v < bodies.size(); ++v)
                sum += bodies[v].next(frequencies[v] * depth);
        }
        benchmark::DoNotOptimize(sum);
        voiceSamples += 16.0 * block;
    }
    report(state, voiceSamples);
}

void buildBasicBank(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto bank = std::make_unique<PreparedBodyBank>();
        benchmark::DoNotOptimize(bank.get());
    }
}

void buildExtendedBank(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto bank = std::make_unique<PreparedExtendedBodyBank>();
        benchmark::DoNotOptimize(bank.get());
    }
}
} // namespace

BENCHMARK_CAPTURE(instrumentSixteenVoices, additive_recipe, WavePath::recipe);
BENCHMARK_CAPTURE(instrumentSixteenVoices, pulse, WavePath::pulse);
BENCHMARK_CAPTURE(instrumentSixteenVoices, extended_bank, WavePath::extended);
BENCHMARK_CAPTURE(instrumentSixteenVoices, hybrid_body, WavePath::hybrid);
BENCHMARK_CAPTURE(instrumentSixteenVoices, wave_noise, WavePath::noise);
BENCHMARK_CAPTURE(instrumentSixteenVoices, fully_modulated, WavePath::modulated);
BENCHMARK_CAPTURE(instrumentSixteenVoices, modulated_scrubbing_sketch, WavePath::scrubbed);
BENCHMARK_CAPTURE(instrumentSixteenVoices, default_sound, WavePath::defaults);
BENCHMARK(utilityLayerAlone);
BENCHMARK(utilityLayerModulated)->Arg(0)->Arg(32)->Arg(128);
BENCHMARK(harmonicBodyAlone);
BENCHMARK(buildBasicBank)->Unit(benchmark::kMillisecond);
BENCHMARK(buildExtendedBank)->Unit(benchmark::kMillisecond);

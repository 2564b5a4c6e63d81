// The whole processor's costs, at 48 kHz in blocks of 128, for the figures the engine is held to:
//   marginalVoice     "voice_ns": what one more sounding voice costs per sample (8 held notes
//                     against none, the same patch, block by block);
//   noNotes           "frame_ns": a block with nothing playing, per frame;
//   fullLoad          "x_realtime": sixteen-note chords with every layer, modulation and effect
//                     slot on at 8x oversampling, seconds of audio per second of CPU time;
//   processorBuild    building the processor as the application does (after the first build in
//                     the process, which builds the shared tables and sounds);
//   firstBuild        the first build in a fresh process (what a user waits for when the app or
//                     plug-in loads): each iteration starts this binary anew, which times one build
//                     and reports the wall time in "build_ms", and with the preparation that
//                     follows (until a note could sound) in "ready_ms".
// Patches: the opening sound (the defaults), every layer and modulation on, and that with all
// twelve effect slots (full load). Run pinned, with repetitions, and quote the medians:
//   taskset -c 3 build/release/bench/core/pomwick_bench_core --benchmark_repetitions=9
//       --benchmark_report_aggregates_only=true

#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/model/ParameterTables.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using pomwick::sound::Id;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 128;

enum class Patch
{
    opening,
    everyLayer,
    fullLoad
};

// Builds in a private home, so no user preset or setting of this machine takes part.
struct Home
{
    Home()
    {
        char pattern[] = "/tmp/pomwick-bench.XXXXXX";
        if (const char* dir = ::mkdtemp(pattern))
        {
            const std::string root = dir;
            ::setenv("HOME", root.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
            ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        }
    }
};

struct Environment
{
    Home home;
    juce::ScopedJuceInitialiser_GUI juce;
};

void environment()
{
    // Never destroyed: among the statics at exit, JUCE's shutdown would run after its own static
    // list of objects to delete was gone, and every run ended in a crash.
    static const Environment* e = new Environment;
    (void)e;
}

const std::vector<std::pair<Id, float>>& everyLayerSettings()
{
    static const std::vector<std::pair<Id, float>> s{
        {Id::bodyWave, 5.0f},        {Id::bodyFilter, 1.0f},      {Id::bodyResonance, 4.0f},
        {Id::bodyEnvelope, 1.0f},    {Id::objectEnvelope, 1.0f},  {Id::utilityEnabled, 1.0f},
        {Id::utilityFilter, 1.0f},   {Id::modLfo1On, 1.0f},       {Id::modLfo1Hz, 5.0f},
        {Id::modLfo2On, 1.0f},       {Id::modLfo2Shape, 4.0f},    {Id::modEnvOn, 1.0f},
        {Id::modRoute1Source, 1.0f}, {Id::modRoute1Target, 1.0f}, {Id::modRoute1Depth, 5.0f},
        {Id::modRoute2Source, 2.0f}, {Id::modRoute2Target, 2.0f}, {Id::modRoute2Depth, 30.0f},
        {Id::modRoute3Source, 3.0f}, {Id::modRoute3Target, 5.0f}, {Id::modRoute3Depth, 30.0f},
        {Id::modRoute4Source, 1.0f}, {Id::modRoute4Target, 3.0f}, {Id::modRoute4Depth, 20.0f}};
    return s;
}

const std::vector<std::pair<Id, float>>& effectSettings()
{
    static const std::vector<std::pair<Id, float>> s{{Id::fxOversampleRealtime, 3.0f},
                                                     {Id::fxSatOn, 1.0f},
                                                     {Id::fxSatDrive, 18.0f},
                                                     {Id::fxSatMix, 100.0f},
                                                     {Id::fxSat2Present, 1.0f},
                                                     {Id::fxSat2On, 1.0f},
                                                     {Id::fxFlangeOn, 1.0f},
                                                     {Id::fxFlange2Present, 1.0f},
                                                     {Id::fxFlange2On, 1.0f},
                                                     {Id::fxPhaseOn, 1.0f},
                                                     {Id::fxPhaseStages, 1.0f},
                                                     {Id::fxPhase2Present, 1.0f},
                                                     {Id::fxPhase2On, 1.0f},
                                                     {Id::fxCrushOn, 1.0f},
                                                     {Id::fxCrushBits, 6.0f},
                                                     {Id::fxCrush2Present, 1.0f},
                                                     {Id::fxCrush2On, 1.0f},
                                                     {Id::fxEnabled, 1.0f},
                                                     {Id::fxCharacter, 100.0f},
                                                     {Id::fxSpace, 100.0f},
                                                     {Id::fxDelayOn, 1.0f},
                                                     {Id::fxDelayPingPong, 1.0f},
                                                     {Id::fxDelayTime, 500.0f},
                                                     {Id::fxDelayFeedback, 90.0f},
                                                     {Id::fxDelay2Present, 1.0f},
                                                     {Id::fxDelay2On, 1.0f},
                                                     {Id::fxCompOn, 1.0f},
                                                     {Id::fxCompThreshold, -30.0f},
                                                     {Id::fxCompRatio, 8.0f},
                                                     {Id::fxLimitOn, 1.0f},
                                                     {Id::fxLimitDrive, 12.0f}};
    return s;
}

void set(PomwickProcessor& processor, Id id, float value)
{
    auto* p = processor.parameters().getParameter(pomwick::sound::row(id).id);
    p->setValueNotifyingHost(p->convertTo0to1(value));
}

// A processor playing `patch`, prepared for blocks of 128 at 48 kHz, past the first second (the
// parameter smoothing and the effects' start-up).
class Player
{
public:
    explicit Player(Patch patch)
    {
        environment();
        processor = PomwickProcessor::createForApplication();
        processor->setNonRealtime(false);
        if (patch != Patch::opening)
        {
            auto* balance =
                processor->parameters().getParameter(pomwick::control::row(pomwick::control::Id::balance).id);
            balance->setValueNotifyingHost(balance->convertTo0to1(0.5f));
        }
        if (patch != Patch::opening)
            for (const auto& [id, value] : everyLayerSettings())
                set(*processor, id, value);
        if (patch == Patch::fullLoad)
            for (const auto& [id, value] : effectSettings())
                set(*processor, id, value);
        processor->setPlayConfigDetails(0, 2, rate, block);
        processor->prepareToPlay(rate, block);
        for (int i = 0; i < static_cast<int>(rate) / block; ++i)
            render();
    }

    void render() { processor->processBlock(audio, midi); }

    // Renders one block with the notes given started (velocity) or ended (0) at its start.
    void render(const std::vector<std::pair<int, float>>& notes)
    {
        midi.clear();
        for (const auto& [note, velocity] : notes)
            midi.addEvent(velocity > 0.0f ? juce::MidiMessage::noteOn(1, note, velocity)
                                          : juce::MidiMessage::noteOff(1, note),
                          0);
        render();
        midi.clear();
    }

    int voices() const { return processor->frame().voices; }

private:
    std::unique_ptr<PomwickProcessor> processor;
    juce::AudioBuffer<float> audio{2, block};
    juce::MidiBuffer midi;
};

double cpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Eight held notes against none. Both processors render a block in turn; the difference of their CPU
// times, over the voice-samples the busy one sounded, is the cost of a voice. The notes are struck
// again every second so that one-shot sounds keep sounding.
void marginalVoice(benchmark::State& state, Patch patch)
{
    Player idle(patch), busy(patch);
    std::vector<std::pair<int, float>> on, off;
    for (int n = 0; n < 8; ++n)
    {
        on.emplace_back(48 + 5 * n, 0.8f);
        off.emplace_back(48 + 5 * n, 0.0f);
    }
    busy.render(on);
    double idleTime = 0.0, busyTime = 0.0, voiceSamples = 0.0;
    int blocks = 0;
    for (auto _ : state)
    {
        const bool restrike = ++blocks % 375 == 0;
        if (restrike)
            busy.render(off);
        double t0 = cpuSeconds();
        idle.render();
        const double t1 = cpuSeconds();
        if (restrike)
            busy.render(on);
        else
            busy.render();
        const double t2 = cpuSeconds();
        idleTime += t1 - t0;
        busyTime += t2 - t1;
        voiceSamples += static_cast<double>(busy.voices()) * block;
    }
    state.counters["voice_ns"] = voiceSamples > 0.0 ? 1e9 * (busyTime - idleTime) / voiceSamples : 0.0;
    state.counters["voices"] = voiceSamples / block / blocks;
}

void noNotes(benchmark::State& state, Patch patch)
{
    Player player(patch);
    for (auto _ : state)
        player.render();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * block);
    state.counters["frame_ns"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * block * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Sixteen-note chords (every third note from C2) held for 2.08 s of each 2.5 s, as the comparison
// with other instruments plays them.
void fullLoad(benchmark::State& state)
{
    Player player(Patch::fullLoad);
    std::vector<std::pair<int, float>> on, off;
    for (int note = 36; note < 84; note += 3)
    {
        on.emplace_back(note, 90.0f / 127.0f);
        off.emplace_back(note, 0.0f);
    }
    constexpr int period = static_cast<int>(2.5 * rate / block),
                  held = static_cast<int>(2.0833 * rate / block);
    int position = 0;
    for (auto _ : state)
    {
        if (position == 0)
            player.render(on);
        else if (position == held)
            player.render(off);
        else
            player.render();
        position = (position + 1) % period;
    }
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) * block / rate,
                                                      benchmark::Counter::kIsRate);
}

void processorBuild(benchmark::State& state)
{
    environment();
    for (auto _ : state)
    {
        auto processor = PomwickProcessor::createForApplication();
        benchmark::DoNotOptimize(processor.get());
    }
}
} // namespace

namespace
{
// Times one build in this process, then its preparation, and writes both in milliseconds to `path`:
// what firstBuild's child (this binary started anew, with the file named in
// POMWICK_BENCH_FIRST_BUILD) does.
bool timeOneBuild(const char* path)
{
    environment();
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto processor = PomwickProcessor::createForApplication();
    const std::chrono::duration<double, std::milli> built = Clock::now() - start;
    if (processor != nullptr)
        processor->prepareToPlay(rate, block);
    const std::chrono::duration<double, std::milli> ready = Clock::now() - start;
    FILE* out = std::fopen(path, "w");
    if (out == nullptr || processor == nullptr)
        return false;
    std::fprintf(out, "%.4f %.4f\n", built.count(), ready.count());
    return std::fclose(out) == 0;
}

void firstBuild(benchmark::State& state)
{
    if (const char* path = std::getenv("POMWICK_BENCH_FIRST_BUILD"))
    {
        // Leaves at once: the parent only reads the file, and nothing else of this process is needed.
        ::_exit(timeOneBuild(path) ? 0 : 1);
    }
    char self[4096] = {};
    const auto length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    char result[] = "/tmp/pomwick-first-build.XXXXXX";
    const int fd = ::mkstemp(result);
    if (length <= 0 || fd < 0)
    {
        state.SkipWithError("cannot start a fresh process");
        return;
    }
    ::close(fd);
    const std::string command = "POMWICK_BENCH_FIRST_BUILD='" + std::string(result) + "' '" +
                                std::string(self, size_t(length)) +
                                "' --benchmark_filter=^firstBuild/ >/dev/null 2>&1";
    double total = 0.0;
    double totalReady = 0.0;
    for (auto _ : state)
    {
        double ms = -1.0;
        double readyMs = -1.0;
        if (std::system(command.c_str()) == 0)
            if (FILE* in = std::fopen(result, "r"))
            {
                if (std::fscanf(in, "%lf %lf", &ms, &readyMs) != 2)
                    ms = -1.0;
                std::fclose(in);
            }
        if (ms < 0.0)
        {
            state.SkipWithError("the build in a fresh process failed");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        totalReady += readyMs;
    }
    ::unlink(result);
    if (state.iterations() > 0)
    {
        state.counters["build_ms"] = total / double(state.iterations());
        // Built and prepared (ready to play): the time until a first note could sound.
        state.counters["ready_ms"] = totalReady / double(state.iterations());
    }
}
} // namespace

BENCHMARK_CAPTURE(marginalVoice, opening, Patch::opening)->Iterations(5000);
BENCHMARK_CAPTURE(marginalVoice, every_layer, Patch::everyLayer)->Iterations(5000);
BENCHMARK_CAPTURE(noNotes, opening, Patch::opening);
BENCHMARK_CAPTURE(noNotes, full_load_settings, Patch::fullLoad);
BENCHMARK(fullLoad)->Iterations(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(processorBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(firstBuild)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

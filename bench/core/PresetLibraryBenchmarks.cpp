// The user preset library at the sizes a user reaches: 0, 1,000 and 4,000 saved sounds, each the
// opening sound saved as a preset (its recording makes a document of about 320 KB).
//   buildAndList   building the processor as the application does and listing the presets as the
//                  editor does when it opens; "rss_mb" is the resident memory the process holds
//                  after it, with the processor alive ("rss_mb" of /0 is the figure to compare).
//   loadByName     choosing one preset by its name, as pomwick-render --preset does, and loading it:
//                  a different preset every time, so each load reads and decodes its file.
// The libraries are generated once into /tmp/pomwick-bench-presets-N and reused. Run one size per
// process, so that the memory of one does not count in another:
//   build/release/bench/core/pomwick_bench_preset_library --benchmark_filter='/4000$'
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/library/StartingPoints.h"
#include "pomwick/library/UserPresets.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace
{
const juce::File libraryRoot(int count)
{
    return juce::File("/tmp/pomwick-bench-presets-" + juce::String(count));
}

juce::File presetFolder(int count)
{
    return libraryRoot(count).getChildFile("data/OvelkinStudios/OvkPomwickTumblet/Presets/User");
}

double residentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key)
    {
        if (key == "VmRSS:")
        {
            double kb = 0.0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0.0;
}

juce::String nameOf(int i)
{
    return "Sound " + juce::String(i).paddedLeft('0', 5);
}

// Writes `count` presets (once): one document saved by the instrument, copied under new names and
// ids.
void generate(int count)
{
    const auto done = libraryRoot(count).getChildFile("complete");
    if (done.existsAsFile())
        return;
    libraryRoot(count).deleteRecursively();
    const auto folder = presetFolder(count);
    folder.createDirectory();
    if (count > 0)
    {
        auto processor = PomwickProcessor::createForApplication();
        juce::MemoryBlock blob;
        processor->encodeSound(blob);
        const auto scratch = libraryRoot(count).getChildFile("scratch");
        pomwick::presets::UserPresets templates(scratch);
        templates.save(nameOf(0), blob);
        const auto listed = templates.list();
        const auto text = listed.front().file.loadFileAsString();
        const auto id = listed.front().presetId;
        scratch.deleteRecursively();
        const auto into = folder.getChildFile(pomwick::presets::UserPresets::savedCategory);
        into.createDirectory();
        for (int i = 0; i < count; ++i)
        {
            const auto name = nameOf(i);
            const auto newId = id.substring(0, 24) + juce::String::toHexString(i).paddedLeft('0', 12);
            into.getChildFile(name + pomwick::presets::UserPresets::suffix)
                .replaceWithText(
                    text.replace(id, newId).replace("\"" + nameOf(0) + "\"", "\"" + name + "\""));
        }
    }
    done.create();
}

void useLibrary(int count)
{
    static const auto* juce = new juce::ScopedJuceInitialiser_GUI; // never destroyed, as in the others
    (void)juce;
    const auto root = libraryRoot(count).getFullPathName();
    ::setenv("HOME", root.toRawUTF8(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").toRawUTF8(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").toRawUTF8(), 1);
    generate(count);
}

void buildAndList(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    useLibrary(count);
    std::size_t listed = 0;
    double resident = 0.0;
    for (auto _ : state)
    {
        auto processor = PomwickProcessor::createForApplication();
        processor->loadUserPresets();
        listed = processor->soundPresets().size();
        resident = residentMegabytes();
        benchmark::DoNotOptimize(processor.get());
    }
    state.counters["presets"] = static_cast<double>(listed);
    state.counters["rss_mb"] = resident;
}

void loadByName(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    useLibrary(count);
    auto processor = PomwickProcessor::createForApplication();
    processor->loadUserPresets();
    int next = 0;
    for (auto _ : state)
    {
        const auto wanted = nameOf((next++ * 7919) % count);
        const auto saved = processor->soundPresets();
        std::size_t position = 0;
        for (std::size_t k = 0; k < saved.size(); ++k)
            if (saved[k].name == wanted)
                position = pomwick::presets::factory.size() + k;
        const auto loaded = processor->loadFactoryPreset(position);
        if (!loaded.succeeded())
            state.SkipWithError(loaded.message.toRawUTF8());
    }
}
} // namespace

BENCHMARK(buildAndList)->Arg(0)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(5);
// Every load reads another preset, up to the size of the smaller library.
BENCHMARK(loadByName)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(200);

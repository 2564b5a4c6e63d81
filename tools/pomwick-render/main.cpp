// pomwick-render: drives the real processor with no window and no audio device, for end-to-end
// checks and measurements. See `usage()` for the command line and its limits.
//
// Every run reads and checks all its inputs before it builds anything, renders straight into
// temporary files beside its outputs, and replaces the outputs only when everything succeeded: a
// failure leaves every file as it was, prints one line on stderr and exits with 2.

#include "EventSchedule.h"
#include "MidiFileReader.h"
#include "RenderOptions.h"
#include "Renderer.h"
#include "WavFileOutput.h"

#include "ovk/files/AtomicFileWriter.h"
#include "ovk/files/FileIdentity.h"
#include "ovk/files/InputFile.h"
#include "ovk/files/TemporaryFiles.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/library/StartingPoints.h"
#include "pomwick/library/Catalog.h"
#include "pomwick/library/Deck.h"
#include "pomwick/library/Gestures.h"
#include "pomwick/library/Picture.h"
#include "pomwick/state/StoredSound.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <iostream>
#include <thread>
#include <tuple>

namespace
{
using pomwick::render::Limits;
using pomwick::render::Options;

// A step that can fail gives its one-line message.
using Failure = std::optional<juce::String>;

int failWith(const juce::String& message)
{
    std::cerr << "pomwick-render: " << message << std::endl;
    return 2;
}

juce::String formatNumber(double v)
{
    return juce::String(v, 6).trimCharactersAtEnd("0").trimCharactersAtEnd(".");
}

// Outputs must be writable kinds of file, and no file may be written twice or be read by the run.
Failure checkFiles(const Options& o)
{
    const auto outputs = o.outputs();
    for (std::size_t i = 0; i < outputs.size(); ++i)
    {
        if (const auto check = ovk::files::AtomicFileWriter::checkTarget(outputs[i]); !check.succeeded())
            return check.message;
        for (const auto& input : o.inputs())
            if (ovk::files::FileIdentity::same(outputs[i], input))
                return "Will not write " + outputs[i].getFullPathName() + ": it is an input of this run.";
        for (std::size_t j = 0; j < i; ++j)
            if (ovk::files::FileIdentity::same(outputs[i], outputs[j]))
                return "Will not write " + outputs[i].getFullPathName() + " twice in one run.";
    }
    return std::nullopt;
}

struct Inputs
{
    juce::MemoryBlock state;
    juce::MemoryBlock patch;
    std::vector<pomwick::render::TimedEvent> midi;
};

Failure readInputs(const Options& o, Inputs& in)
{
    if (o.state)
    {
        const auto read = ovk::files::InputFile::read(*o.state, Limits::maxStateFileBytes, in.state);
        if (!read.succeeded())
            return read.message;
    }
    if (o.patch)
    {
        const auto read = ovk::files::InputFile::read(
            *o.patch, static_cast<std::int64_t>(pomwick::state::maximumBlobSize), in.patch);
        if (!read.succeeded())
            return read.message;
    }
    if (o.midi)
    {
        juce::MemoryBlock bytes;
        const auto read = ovk::files::InputFile::read(*o.midi, Limits::maxMidiFileBytes, bytes);
        if (!read.succeeded())
            return read.message;
        auto midi = pomwick::render::MidiFileReader::read(bytes.getData(), bytes.getSize());
        if (!midi.ok())
            return "Could not read the MIDI file " + o.midi->getFullPathName() + ": " + midi.error + ".";
        in.midi = std::move(midi.events);
    }
    return std::nullopt;
}

// The numbered position of a ready sound named by its position, its name or its id (exact, then
// ignoring case).
std::optional<std::size_t> presetPosition(const PomwickProcessor& processor, const juce::String& choice)
{
    const auto& rows = pomwick::presets::factory;
    const auto saved = processor.soundPresets();
    const auto count = rows.size() + saved.size();
    if (choice.isNotEmpty() && choice.length() <= 6 && choice.containsOnly("0123456789"))
    {
        const auto position = static_cast<std::size_t>(choice.getIntValue());
        return position < count ? std::optional(position) : std::nullopt;
    }
    for (const bool ignoreCase : {false, true})
    {
        const auto same = [&](const juce::String& name)
        { return ignoreCase ? name.equalsIgnoreCase(choice) : name == choice; };
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (same(juce::String(std::string(rows[i].name))) || same(juce::String(std::string(rows[i].id))))
                return i;
        for (std::size_t k = 0; k < saved.size(); ++k)
            if (same(saved[k].name) || same(saved[k].presetId))
                return rows.size() + k;
    }
    return std::nullopt;
}

// Loads the preset, and refuses it when it is a user preset file one of the outputs would replace.
Failure choosePreset(PomwickProcessor& processor, const Options& o)
{
    const auto& choice = *o.preset;
    // The user preset folder is listed only for a choice the built-in sounds do not answer.
    auto position = presetPosition(processor, choice);
    if (!position)
    {
        processor.loadUserPresets();
        position = presetPosition(processor, choice);
    }
    if (!position)
        return "There is no preset '" + choice + "': give a name, or a position from 0 to " +
               juce::String(pomwick::presets::factory.size() + processor.soundPresets().size() - 1) + ".";
    if (*position >= pomwick::presets::factory.size())
    {
        const auto file = processor.soundPresets()[*position - pomwick::presets::factory.size()].file;
        for (const auto& output : o.outputs())
            if (file != juce::File() && ovk::files::FileIdentity::same(output, file))
                return "Will not write " + output.getFullPathName() + ": it is an input of this run.";
    }
    if (const auto loaded = processor.loadFactoryPreset(*position); !loaded.succeeded())
        return "Could not load the preset '" + choice + "': " + loaded.message;
    return std::nullopt;
}

Failure applySound(PomwickProcessor& processor, const Options& o, const Inputs& in)
{
    if (o.state)
    {
        // Read as host state: a refused blob changes nothing and names itself.
        const auto restored = processor.restoreState(in.state.getData(), in.state.getSize(), true);
        if (!restored.succeeded())
            return "Could not open the state file " + o.state->getFullPathName() + ": " + restored.message;
    }
    if (o.patch)
    {
        // Read as a patch file is opened: a refused one changes nothing and names itself.
        const auto restored = processor.restoreState(in.patch.getData(), in.patch.getSize(), false);
        if (!restored.succeeded())
            return "Could not open the patch file " + o.patch->getFullPathName() + ": " + restored.message;
    }
    if (o.preset)
        if (auto failure = choosePreset(processor, o))
            return failure;
    if (o.surprise)
        if (const auto r = processor.randomizeSound(*o.surprise); !r.succeeded())
            return r.message;
    if (o.sketchPicture && !o.sketchSeed)
        processor.chooseDrawing(static_cast<std::size_t>(*o.sketchPicture));
    else if (o.sketchPicture)
    {
        const auto n = static_cast<std::size_t>(*o.sketchPicture);
        processor.controlState().applyDrawing(
            {pomwick::drawings::picture(n, *o.sketchSeed, true, pomwick::drawings::canvasAspect),
             pomwick::drawings::catalog[n].name, true});
    }
    else if (o.sketchStyle)
    {
        const auto style = static_cast<std::uint32_t>(*o.sketchStyle);
        auto sketch = pomwick::newSketch(pomwick::drawings::Deck::styleSeed(*o.sketchSeed, style));
        sketch.seed = *o.sketchSeed;
        processor.controlState().applyDrawing({sketch, pomwick::drawings::musicalNames[style], false});
    }
    for (const auto& [id, value] : o.sets)
    {
        auto* parameter = processor.parameters().getParameter(id);
        if (parameter == nullptr)
            return "Unknown parameter ID '" + id + "' (see --list-parameters).";
        const auto& range = parameter->getNormalisableRange();
        if (value < range.start || value > range.end)
            return "--set " + id + " needs a value from " + formatNumber(range.start) + " to " +
                   formatNumber(range.end) + ", not " + formatNumber(value) + ".";
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }
    if (o.import)
    {
        // The instrument's own import: decoded on its import thread, committed to the drawer, and
        // reported on the status line.
        const auto before = processor.patch().source;
        processor.importFile(*o.import);
        while (processor.importing())
            juce::Thread::sleep(1);
        if (processor.patch().source == before)
            return "Could not import " + o.import->getFullPathName() + ": " +
                   processor.controlState().status();
    }
    return std::nullopt;
}

void listParameters(PomwickProcessor& processor)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
        {
            const auto& range = ranged->getNormalisableRange();
            std::cout << ranged->getParameterID() << '\t' << ranged->getName(256) << '\t'
                      << formatNumber(range.start) << '\t' << formatNumber(range.end) << '\t'
                      << formatNumber(ranged->convertFrom0to1(ranged->getDefaultValue())) << '\t'
                      << (ranged->isAutomatable() ? 1 : 0) << '\t'
                      << formatNumber(ranged->convertFrom0to1(ranged->getValue())) << '\n';
        }
}

std::vector<pomwick::render::TimedEvent> eventsOf(const Options& o, Inputs& in)
{
    auto events = std::move(in.midi);
    for (const auto& n : o.notes)
    {
        events.push_back({n.start, juce::MidiMessage::noteOn(1, n.note, n.velocity), std::nullopt});
        events.push_back({n.start + n.length, juce::MidiMessage::noteOff(1, n.note), n.start});
    }
    return events;
}

pomwick::render::Renderer::Plan planOf(const Options& o, const PomwickProcessor& processor,
                                       const pomwick::render::EventSchedule& events)
{
    pomwick::render::Renderer::Plan plan;
    plan.blockSize = o.block;
    const auto limit = static_cast<std::int64_t>(std::llround(Limits::maxSeconds * o.rate));
    if (o.seconds)
        plan.frames = static_cast<std::int64_t>(std::llround(*o.seconds * o.rate));
    const auto tail = static_cast<std::int64_t>(
        std::llround(std::min(processor.getTailLengthSeconds(), Limits::maxSeconds) * o.rate));
    plan.maxFrames = std::min(limit, std::max<std::int64_t>(0, events.lastSample() + 1) + tail +
                                         processor.getLatencySamples());
    plan.silenceLevel = juce::Decibels::decibelsToGain(static_cast<float>(Limits::silenceDecibels));
    plan.silenceFrames = static_cast<std::int64_t>(std::llround(Limits::silenceSeconds * o.rate));
    return plan;
}

// Waits, within a bound, while the region worker prepares what the sound's sample settings ask for
// (a selected region, a flex bank), so that the render plays the sound as it will be heard.
void awaitPreparedSample(const PomwickProcessor& processor)
{
    using pomwick::RegionReadiness;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    for (auto r = processor.regionReadiness();
         (r == RegionReadiness::preparing || r == RegionReadiness::waitingForMemory) &&
         std::chrono::steady_clock::now() < deadline;
         r = processor.regionReadiness())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// The scene sounds, each asked for as the editor does at the first sample at or after its time.
std::vector<std::pair<std::int64_t, std::function<void()>>> sceneRequestsOf(const Options& o,
                                                                            PomwickProcessor& p)
{
    using K = pomwick::render::SceneRequest::Kind;
    auto requests = o.sceneRequests;
    std::stable_sort(requests.begin(), requests.end(),
                     [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
    std::vector<std::pair<std::int64_t, std::function<void()>>> timed;
    for (const auto& r : requests)
    {
        const auto sample = static_cast<std::int64_t>(std::ceil(r.seconds * o.rate));
        timed.emplace_back(sample,
                           [r, &p]
                           {
                               switch (r.kind)
                               {
                               case K::object:
                                   p.objectAction(r.option1, r.option2, r.option3);
                                   break;
                               case K::audition:
                                   p.auditionRegion();
                                   break;
                               case K::drawerOpen:
                               case K::drawerClose:
                                   p.drawerAction(r.kind == K::drawerOpen);
                                   break;
                               case K::slate:
                                   p.slateAction();
                                   break;
                               case K::call:
                               case K::longCall:
                                   p.characterCueVariant = r.kind == K::longCall;
                                   p.characterCueRequest = true;
                                   break;
                               }
                           });
    }
    return timed;
}

// The saved state, checked: never a value that is not a finite number.
Failure stateOf(PomwickProcessor& processor, juce::MemoryBlock& state)
{
    for (auto* p : processor.getParameters())
        if (!std::isfinite(p->getValue()))
            return juce::String("Will not save a state that holds a value that is not a finite number.");
    processor.getStateInformation(state);
    return std::nullopt;
}

// The sound as the instrument writes a patch file: the sound (and an A/B pair) without the session.
Failure patchOf(PomwickProcessor& processor, juce::MemoryBlock& patch)
{
    for (auto* p : processor.getParameters())
        if (!std::isfinite(p->getValue()))
            return juce::String("Will not save a patch that holds a value that is not a finite number.");
    if (const auto encoded = processor.encodeState(patch, false); !encoded.succeeded())
        return encoded.message;
    if (patch.getSize() > pomwick::state::maximumBlobSize)
        return juce::String("This sound is too large for a patch file.");
    return std::nullopt;
}

// The thread that writes the output: the one where the cleanup runs.
pthread_t writingThread;

// A catchable end (Ctrl-C, kill, a closed terminal) removes the run's temporary files first, then
// ends the process by the same signal, so the caller sees the usual status. Async-signal-safe.
// The signal is sent to the process and may land on any of its threads (the processor's workers),
// so it is handed to the writing thread: the writer keeps signals blocked there between making a
// temporary file and listing it, and a cleanup on another thread could run inside that gap.
extern "C" void endOnSignal(int signal)
{
    if (!pthread_equal(pthread_self(), writingThread))
    {
        pthread_kill(writingThread, signal);
        return;
    }
    ovk::files::TemporaryFiles::removeAll();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void removeTemporaryFilesOnSignals()
{
    writingThread = pthread_self();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        struct sigaction action
        {
        };
        action.sa_handler = endOnSignal;
        sigemptyset(&action.sa_mask);
        for (const int other : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&action.sa_mask, other);
        sigaction(signal, &action, nullptr);
    }
}
} // namespace

int main(int argc, char** argv)
{
    // A file-size limit or a closed pipe must turn into a failed write, not kill the process midway.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    removeTemporaryFilesOnSignals();

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));
    if (args.contains("--help") || args.contains("-h"))
    {
        std::cout << pomwick::render::usage() << std::endl;
        return 0;
    }

    const auto parsed = pomwick::render::parseOptions(args);
    if (!parsed.options)
        return failWith(parsed.error);
    const Options& o = *parsed.options;

    Inputs inputs;
    if (auto failure = checkFiles(o))
        return failWith(*failure);
    if (auto failure = readInputs(o, inputs))
        return failWith(*failure);

    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = PomwickProcessor::createForApplication();
    processor->setNonRealtime(true);
    if (auto failure = applySound(*processor, o, inputs))
        return failWith(*failure);

    if (o.mode == Options::Mode::listParameters)
    {
        listParameters(*processor);
        return 0;
    }

    processor->setPlayConfigDetails(0, 2, o.rate, o.block);
    processor->prepareToPlay(o.rate, o.block);
    awaitPreparedSample(*processor);

    if (o.mode == Options::Mode::info)
    {
        std::cout << "name: " << processor->getName() << '\n'
                  << "latency: " << processor->getLatencySamples() << '\n'
                  << "tail: " << formatNumber(processor->getTailLengthSeconds()) << '\n';
        return 0;
    }

    pomwick::render::EventSchedule events(eventsOf(o, inputs), o.rate,
                                          PomwickProcessor::maxMidiEventsPerBlock);
    auto plan = planOf(o, *processor, events);
    plan.requests = sceneRequestsOf(o, *processor);

    std::optional<pomwick::render::WavFileOutput> wav;
    if (o.out)
    {
        wav.emplace(*o.out, o.rate, 2);
        if (!wav->status().succeeded())
            return failWith(wav->status().message);
    }

    const auto started = std::chrono::steady_clock::now();
    const auto outcome = pomwick::render::Renderer::run(*processor, events, plan,
                                                        [&](const juce::AudioBuffer<float>& block, int frames)
                                                        { return !wav || wav->write(block, frames); });
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!outcome.completed)
        return failWith(wav->status().message);

    // Everything is finished before anything is replaced, so a failure leaves all outputs as they were.
    std::optional<ovk::files::AtomicFileWriter> stateFile, patchFile;
    using Encoder = Failure (*)(PomwickProcessor&, juce::MemoryBlock&);
    const std::tuple<const std::optional<juce::File>*, std::optional<ovk::files::AtomicFileWriter>*, Encoder>
        files[] = {{&o.saveState, &stateFile, stateOf}, {&o.savePatch, &patchFile, patchOf}};
    for (const auto& [target, file, encode] : files)
    {
        if (!*target)
            continue;
        juce::MemoryBlock bytes;
        if (auto failure = encode(*processor, bytes))
            return failWith(*failure);
        file->emplace(**target);
        (*file)->write(bytes.getData(), bytes.getSize());
        if (const auto done = (*file)->finish(); !done.succeeded())
            return failWith(done.message);
    }
    if (wav)
        if (const auto done = wav->finish(); !done.succeeded())
            return failWith(done.message);
    if (wav)
        if (const auto done = wav->commit(); !done.succeeded())
            return failWith(done.message);
    for (auto* file : {&stateFile, &patchFile})
        if (*file)
            if (const auto done = (*file)->commit(); !done.succeeded())
                return failWith(done.message);

    const double audioSeconds = static_cast<double>(outcome.frames) / o.rate;
    std::printf("rendered %lld frames at %s Hz in %.3f s (%.1f x realtime)\n",
                static_cast<long long>(outcome.frames), formatNumber(o.rate).toRawUTF8(), elapsed,
                elapsed > 0.0 ? audioSeconds / elapsed : 0.0);
    return 0;
}

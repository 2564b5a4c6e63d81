// pomwick-render: drives the real processor with no window and no audio device, for end-to-end
// checks and measurements. See `usage()` for the command line.

#include "RenderOptions.h"

#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/library/Catalog.h"
#include "pomwick/library/Deck.h"
#include "pomwick/library/Gestures.h"
#include "pomwick/library/Picture.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>

namespace
{
using pomwick::render::Options;

struct TimedMessage
{
    double seconds;
    juce::MidiMessage message;
};

int failWith(const juce::String& message)
{
    std::cerr << "pomwick-render: " << message << std::endl;
    return 2;
}

juce::RangedAudioParameter* findParameter(PomwickProcessor& p, const juce::String& id)
{
    return p.parameters().getParameter(id);
}

std::optional<juce::MidiMessageSequence> readMidi(const juce::File& file)
{
    juce::FileInputStream in(file);
    juce::MidiFile midi;
    if (!in.openedOk() || !midi.readFrom(in, true))
        return std::nullopt;
    midi.convertTimestampTicksToSeconds();
    juce::MidiMessageSequence all;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        all.addSequence(*midi.getTrack(t), 0.0);
    all.sort();
    return all;
}

juce::String formatNumber(double v)
{
    return juce::String(v, 6).trimCharactersAtEnd("0").trimCharactersAtEnd(".");
}
} // namespace

int main(int argc, char** argv)
{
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

    // Read everything first: a bad file or ID must leave nothing written.
    juce::MemoryBlock stateBytes;
    if (o.state && (!o.state->existsAsFile() || !o.state->loadFileAsData(stateBytes)))
        return failWith("Could not read the state file " + o.state->getFullPathName() + ".");
    std::optional<juce::MidiMessageSequence> midi;
    if (o.midi)
    {
        midi = readMidi(*o.midi);
        if (!midi)
            return failWith("Could not read the MIDI file " + o.midi->getFullPathName() + ".");
    }

    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = PomwickProcessor::createForApplication();
    processor->setNonRealtime(true);
    if (o.state)
        processor->setStateInformation(stateBytes.getData(), static_cast<int>(stateBytes.getSize()));
    if (o.surprise)
        if (const auto r = processor->randomizeSound(*o.surprise); !r.succeeded())
            return failWith(r.message);
    if (o.sketchPicture && !o.sketchSeed)
        processor->chooseDrawing(static_cast<std::size_t>(*o.sketchPicture));
    else if (o.sketchPicture)
    {
        const auto n = static_cast<std::size_t>(*o.sketchPicture);
        processor->controlState().applyDrawing(
            {pomwick::drawings::picture(n, *o.sketchSeed, true, pomwick::drawings::canvasAspect),
             pomwick::drawings::catalog[n].name, true});
    }
    else if (o.sketchStyle)
    {
        const auto style = static_cast<std::uint32_t>(*o.sketchStyle);
        auto sketch = pomwick::newSketch(pomwick::drawings::Deck::styleSeed(*o.sketchSeed, style));
        sketch.seed = *o.sketchSeed;
        processor->controlState().applyDrawing({sketch, pomwick::drawings::musicalNames[style], false});
    }
    for (const auto& [id, value] : o.sets)
    {
        auto* parameter = findParameter(*processor, id);
        if (parameter == nullptr)
            return failWith("Unknown parameter ID '" + id + "'.");
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }

    if (o.mode == Options::Mode::listParameters)
    {
        for (auto* p : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
            {
                const auto& range = ranged->getNormalisableRange();
                std::cout << ranged->getParameterID() << '\t' << ranged->getName(256) << '\t'
                          << formatNumber(range.start) << '\t' << formatNumber(range.end) << '\t'
                          << formatNumber(ranged->convertFrom0to1(ranged->getDefaultValue())) << '\t'
                          << (ranged->isAutomatable() ? 1 : 0) << '\t'
                          << formatNumber(ranged->convertFrom0to1(ranged->getValue())) << '\n';
            }
        return 0;
    }

    processor->setPlayConfigDetails(0, 2, o.rate, o.block);
    processor->prepareToPlay(o.rate, o.block);

    if (o.mode == Options::Mode::info)
    {
        std::cout << "name: " << processor->getName() << '\n'
                  << "latency: " << processor->getLatencySamples() << '\n'
                  << "tail: " << formatNumber(processor->getTailLengthSeconds()) << '\n';
        return 0;
    }

    std::vector<TimedMessage> events;
    double lastEnd = 0.0;
    if (midi)
        for (const auto* holder : *midi)
        {
            events.push_back({holder->message.getTimeStamp(), holder->message});
            lastEnd = std::max(lastEnd, holder->message.getTimeStamp());
        }
    for (const auto& n : o.notes)
    {
        events.push_back({n.start, juce::MidiMessage::noteOn(1, n.note, n.velocity)});
        events.push_back({n.start + n.length, juce::MidiMessage::noteOff(1, n.note)});
        lastEnd = std::max(lastEnd, n.start + n.length);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedMessage& a, const TimedMessage& b) { return a.seconds < b.seconds; });

    const double seconds = o.seconds.value_or(lastEnd + 2.0);
    const auto frames = static_cast<juce::int64>(std::llround(seconds * o.rate));

    juce::AudioBuffer<float> block(2, o.block);
    juce::AudioBuffer<float> rendered(2, o.out ? static_cast<int>(frames) : 0);
    juce::MidiBuffer midiBlock;
    std::size_t nextEvent = 0;

    const auto started = std::chrono::steady_clock::now();
    for (juce::int64 at = 0; at < frames; at += o.block)
    {
        const int n = static_cast<int>(std::min<juce::int64>(o.block, frames - at));
        block.setSize(2, n, false, false, true);
        midiBlock.clear();
        while (nextEvent < events.size())
        {
            const auto sample = static_cast<juce::int64>(std::llround(events[nextEvent].seconds * o.rate));
            if (sample >= at + n)
                break;
            midiBlock.addEvent(events[nextEvent].message,
                               static_cast<int>(std::max<juce::int64>(0, sample - at)));
            ++nextEvent;
        }
        processor->processBlock(block, midiBlock);
        if (o.out)
            for (int c = 0; c < 2; ++c)
                rendered.copyFrom(c, static_cast<int>(at), block, c, 0, n);
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    if (o.out)
    {
        o.out->deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> stream(o.out->createOutputStream().release());
        if (stream == nullptr)
            return failWith("Could not write " + o.out->getFullPathName() + ".");
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(stream.get(), o.rate, 2, 32, {}, 0));
        if (writer == nullptr)
            return failWith("Could not write " + o.out->getFullPathName() + ".");
        stream.release(); // the writer owns the stream now
        if (!writer->writeFromAudioSampleBuffer(rendered, 0, rendered.getNumSamples()))
            return failWith("Could not write " + o.out->getFullPathName() + ".");
    }
    if (o.saveState)
    {
        juce::MemoryBlock state;
        processor->getStateInformation(state);
        if (!o.saveState->replaceWithData(state.getData(), state.getSize()))
            return failWith("Could not write " + o.saveState->getFullPathName() + ".");
    }

    const double audioSeconds = static_cast<double>(frames) / o.rate;
    std::printf("rendered %lld frames at %s Hz in %.3f s (%.1f x realtime)\n", static_cast<long long>(frames),
                formatNumber(o.rate).toRawUTF8(), elapsed, elapsed > 0.0 ? audioSeconds / elapsed : 0.0);
    return 0;
}

// A patch file as the application opens it: any bytes, written to a file and opened by the
// application's processor with `loadPatchFile`, as the presets menu does. A refused file leaves the
// sound as it was and says why; an opened one plays finite audio, and saving it as a patch file gives
// a file that opens to the very same sound.
#include "FuzzFiles.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/sources/FactorySource.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

juce::MemoryBlock stateOf(PomwickProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return state;
}

// The processor, in a home of its own, holding the opening sound when an input comes. Setting that
// sound again is most of the work of an input, so it is set only after an input opened a file (a
// refused one is checked to leave the sound as it was). The drawer keeps every imported sound an
// opened patch brings, so the processor is built again now and then to keep the memory bounded.
class Session
{
public:
    Session()
    {
        for (const auto* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            ::setenv(variable, folder.getFullPathName().toRawUTF8(), 1);
    }

    PomwickProcessor& processor()
    {
        if (current == nullptr || openedFiles > 200)
        {
            current.reset();
            current = PomwickProcessor::createForApplication();
            current->setPlayConfigDetails(0, 2, 48000.0, blockSize);
            current->prepareToPlay(48000.0, blockSize);
            current->getStateInformation(opening);
            openedFiles = 0;
            changed = true;
        }
        if (changed)
        {
            current->setStateInformation(opening.getData(), static_cast<int>(opening.getSize()));
            openingState = stateOf(*current);
            changed = false;
        }
        return *current;
    }

    // The state of the opening sound, as the processor gives it.
    const juce::MemoryBlock& openingSound() const { return openingState; }

    void soundChanged()
    {
        changed = true;
        ++openedFiles;
    }

    static constexpr int blockSize = 256;
    const juce::File folder = pomwick::fuzz::scratchFolder();

private:
    juce::ScopedJuceInitialiser_GUI juce;
    // The drawer objects' synthesised sounds, which a file may name by number: each is made while one
    // is alive and shared after, so keeping them alive makes each once, not once per input naming it.
    const std::array<std::shared_ptr<const pomwick::Source>, 9> objects = []
    {
        std::array<std::shared_ptr<const pomwick::Source>, 9> made;
        for (int k = 0; k < 9; ++k)
            made[static_cast<std::size_t>(k)] = pomwick::factorySource(k);
        return made;
    }();
    std::unique_ptr<PomwickProcessor> current;
    juce::MemoryBlock opening, openingState;
    int openedFiles = 0;
    bool changed = true;
};

bool playsFinite(PomwickProcessor& processor)
{
    juce::AudioBuffer<float> audio(2, Session::blockSize);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    midi.addEvent(juce::MidiMessage::noteOn(1, 67, 0.5f), 17);
    bool finite = true;
    for (int block = 0; block < 8; ++block)
    {
        audio.clear();
        if (block == 6)
            midi.addEvent(juce::MidiMessage::allNotesOff(1), 0);
        processor.processBlock(audio, midi);
        midi.clear();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                finite = finite && std::isfinite(audio.getSample(c, i));
    }
    return finite;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Never destroyed: the processor's threads and JUCE's singletons outlive the fuzzer's exit.
    static auto* session = new Session();
    auto& processor = session->processor();

    const auto file = session->folder.getChildFile("fuzzed.pomwicktumblet");
    if (!pomwick::fuzz::writeWhole(file, data, size))
        fail("The patch file could not be written.");
    const auto opened = processor.loadPatchFile(file);
    if (!opened.succeeded())
    {
        if (opened.message.isEmpty())
            fail("A refused patch file gave no sentence.");
        if (stateOf(processor) != session->openingSound())
            fail("A refused patch file changed the sound.");
        return 0;
    }
    session->soundChanged();
    if (!playsFinite(processor))
        fail("An opened patch file played samples that are not finite.");

    // Saved and opened again, the sound is the one opened.
    const auto sound = stateOf(processor);
    const auto again = session->folder.getChildFile("saved.pomwicktumblet");
    const auto saved = processor.savePatchFile(again);
    if (!saved.succeeded())
        return 0;
    if (!processor.loadPatchFile(again).succeeded())
        fail("A saved patch file was refused.");
    if (stateOf(processor) != sound)
        fail("A saved patch file opened to another sound.");
    return 0;
}

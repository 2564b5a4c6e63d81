// pomwick-make-favorites: writes the three factory Favorites documents (assets/presets/*.json) from
// the designs in Favorites.cpp, each encoded with the instrument's own state writer.
//
//     pomwick-make-favorites OUTPUT_FOLDER

#include "Favorites.h"

#include "ovk/preset/PresetBase64.h"
#include "pomwick/core/PomwickProcessor.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
// Returns the exit code so that main can report and leave in one statement: 2 for a failure,
// against 0 for success.
int fail(const juce::String& message)
{
    std::cerr << "pomwick-make-favorites: " << message << std::endl;
    return 2;
}

juce::String documentOf(const pomwick::favorites::Design& design, const juce::MemoryBlock& state)
{
    const auto* first = static_cast<const std::byte*>(state.getData());
    // The var takes a counted reference to the object, so root owns it and frees it on return; the
    // raw pointer is good only while root lives.
    auto* object = new juce::DynamicObject();
    const juce::var root(object);
    object->setProperty("schema_version", "1");
    object->setProperty("plugin_id", "OvkPomwickTumblet");
    object->setProperty("plugin_name", "OvkPomwickTumblet");
    object->setProperty("preset_id", juce::String(std::string(design.presetId)));
    // The length is passed because a string_view need not end in a null character.
    object->setProperty("name",
                        juce::String::fromUTF8(design.name.data(), static_cast<int>(design.name.size())));
    object->setProperty("category", "Favorites");
    object->setProperty("author", "Ovelkin Studios");
    object->setProperty("description", "");
    object->setProperty("factory", true);
    object->setProperty("sort_order", design.sortOrder);
    object->setProperty("state_blob_b64",
                        juce::String(ovk::preset::encodeBase64({first, first + state.getSize()})));
    return juce::JSON::toString(root, false) + "\n";
}
} // namespace

// Takes each design through load, change, sketch, encode and write, and stops at the first
// failure. Files written before that failure stay in the folder.
int main(int argc, char** argv)
{
    if (argc != 2)
        return fail("usage: pomwick-make-favorites OUTPUT_FOLDER");
    const auto folder =
        juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[1]));
    if (!folder.isDirectory())
        return fail("There is no folder " + folder.getFullPathName() + ".");

    // JUCE's message system must be up before the first processor is built and must outlive the
    // last one, hence its place outside the loop.
    juce::ScopedJuceInitialiser_GUI juce;
    for (const auto& design : pomwick::favorites::designs())
    {
        // A fresh processor for each design keeps one design's changes and sketch out of the next.
        PomwickProcessor processor(pomwick::SampleReadRenderContext{true, true},
                                   pomwick::FxRenderContext{pomwick::SaturationQuality::chosen, true, true});
        // The starting point goes in first, since the changes are adjustments on top of it.
        if (const auto loaded = processor.loadFactoryPreset(design.startingPoint); !loaded.succeeded())
            return fail(loaded.message);
        for (const auto& change : design.changes)
        {
            // Checked before the value is set, so a mistyped id ends the run instead of yielding a
            // favourite that lacks a change.
            if (processor.parameters().getParameter(change.id) == nullptr)
                return fail(juce::String("Unknown parameter ") + change.id + ".");
            processor.parameter(change.id, change.value);
        }
        processor.edit(design.sketch);

        // Encoding comes after the sketch edit so that the state is taken from the finished
        // design.
        juce::MemoryBlock state;
        if (const auto encoded = processor.encodeSound(state); !encoded.succeeded())
            return fail(encoded.message);
        const auto file = folder.getChildFile(juce::String(std::string(design.resource)) + ".json");
        if (!file.replaceWithText(documentOf(design, state)))
            return fail("Could not write " + file.getFullPathName() + ".");
        std::cout << file.getFullPathName() << ": " << state.getSize() << " state bytes\n";
    }
    return 0;
}

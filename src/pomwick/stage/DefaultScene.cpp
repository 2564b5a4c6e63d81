/*
 * Turns scene text into a layout, filling each part from the array element with the same index.
 * The embedded scene is read this way on the first call and then shared by reference, while other
 * text gives a fresh copy.
 */
#include "pomwick/stage/DefaultScene.h"

#include "PomwickSceneAssets.h"

namespace pomwick::stage
{
const Settings& DefaultScene::settings()
{
    static const Settings layout = []
    {
        int size = 0;
        const char* data = PomwickSceneAssets::getNamedResource("scene_json", size);
        return fromText(data != nullptr ? juce::String::fromUTF8(data, size) : juce::String());
    }();
    return layout;
}

Settings DefaultScene::fromText(const juce::String& text)
{
    Settings layout;
    const juce::var parsed = juce::JSON::parse(text);
    // Text that fails to parse gives a void var, which yields no array, so the check below returns
    // the record defaults.
    const juce::var nodes = parsed.getProperty("nodes", {});
    const auto* array = nodes.getArray();
    if (array == nullptr || array->size() != static_cast<int>(nodeCount))
        return layout;

    for (std::size_t i = 0; i < nodeCount; ++i)
    {
        const juce::var& node = array->getReference(static_cast<int>(i));
        // A missing or non-numeric property reads as 0, as a var converts it.
        const auto number = [&node](const char* key)
        { return static_cast<float>(node.getProperty(key, {})); };
        Part& part = layout.parts[i];
        part.x = number("x");
        part.y = number("y");
        part.z = number("z");
        part.width = number("width");
        part.height = number("height");
        // A missing parent also replaces the record default with 0.
        part.parent = static_cast<int>(node.getProperty("parent", {}));
        part.rotation = number("rotation");
        part.shadow = number("shadow");
    }
    return layout;
}
} // namespace pomwick::stage

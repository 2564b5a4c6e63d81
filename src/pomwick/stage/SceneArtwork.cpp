#include "pomwick/stage/SceneArtwork.h"

#include "pomwick/stage/NodeIds.h"

#include "PomwickSceneAssets.h"

#include <future>
#include <utility>
#include <vector>

namespace pomwick::stage
{
namespace
{
constexpr const char* nodeResources[nodeCount] = {"back_png",   "floor_png", "band_png", nullptr,
                                                  "feet_png",   "body_png",  "wing_png", "head_png",
                                                  "pencil_png", "cloud_png"};
constexpr const char* objectResources[9] = {"source_clip_png",    "source_ruler_png", "source_pencil_png",
                                            "source_coin_png",    "source_pen_png",   "source_string_png",
                                            "source_receipt_png", "source_tape_png",  "source_sample_png"};

// Keeps the children of the drawing's top-level group that `keep` accepts (visited from last to
// first, as removing changes the later indices only).
std::unique_ptr<juce::Drawable> tapePart(const juce::XmlElement& svg,
                                         const std::function<bool(const juce::XmlElement&)>& keep)
{
    auto copy = std::make_unique<juce::XmlElement>(svg);
    if (auto* group = copy->getChildByName("g"))
        for (int i = group->getNumChildElements() - 1; i >= 0; --i)
            if (auto* child = group->getChildElement(i); !keep(*child))
                group->removeChildElement(child, true);
    return juce::Drawable::createFromSVG(*copy);
}
} // namespace

juce::Image SceneArtwork::load(const char* resourceName)
{
    int size = 0;
    const char* data = PomwickSceneAssets::getNamedResource(resourceName, size);
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageFileFormat::loadFrom(data, static_cast<std::size_t>(size));
}

const StagePictures& SceneArtwork::pictures()
{
    static const StagePictures loaded = []
    {
        // The pictures are decoded side by side: decoding them one after another was the largest
        // part of the time before the first frame.
        std::vector<std::pair<std::size_t, const char*>> wanted;
        for (std::size_t i = 0; i < nodeCount; ++i)
            if (nodeResources[i] != nullptr)
                wanted.emplace_back(nodeTexture + i, nodeResources[i]);
        wanted.emplace_back(chalkTexture, "chalk_png");
        wanted.emplace_back(groundTexture, "ground_png");
        wanted.emplace_back(foldTexture, "foldstrip_png");
        wanted.emplace_back(boardFrameTexture, "boardframe_png");
        std::vector<std::future<juce::Image>> decoding;
        decoding.reserve(wanted.size());
        for (const auto& [texture, name] : wanted)
            decoding.push_back(std::async(std::launch::async, [resource = name] { return load(resource); }));
        StagePictures pictures;
        for (std::size_t i = 0; i < wanted.size(); ++i)
            pictures.images[wanted[i].first] = decoding[i].get();
        pictures.cutQuarters();
        return pictures;
    }();
    return loaded;
}

juce::Image SceneArtwork::objectPicture(int number)
{
    // Nine pictures of 1320 x 660: most sounds show one of them, and decoding them all took a
    // tenth of a second of every start.
    static std::array<juce::Image, 9> decoded;
    static std::array<bool, 9> tried{};
    if (number < 1 || number > 9)
        return {};
    const auto i = static_cast<std::size_t>(number - 1);
    if (!tried[i])
    {
        tried[i] = true;
        decoded[i] = load(objectResources[i]);
    }
    return decoded[i];
}

skin::Snapshot SceneArtwork::bundledSkin()
{
    const auto& loaded = pictures();
    skin::Snapshot snapshot;
    snapshot.name = "Bundled";
    for (std::size_t i = 0; i < nodeCount; ++i)
        snapshot.images[i] = loaded.images[nodeTexture + i];
    snapshot.images[skin::Snapshot::groundImage] = loaded.images[groundTexture];
    snapshot.images[skin::Snapshot::foldImage] = loaded.images[foldTexture];
    return snapshot;
}

std::array<std::unique_ptr<juce::Drawable>, 3> SceneArtwork::tapeArt()
{
    std::array<std::unique_ptr<juce::Drawable>, 3> parts;
    int size = 0;
    const char* data = PomwickSceneAssets::getNamedResource("source_tape_svg", size);
    if (data == nullptr)
        return parts;
    const auto svg = juce::parseXML(juce::String::fromUTF8(data, size));
    if (svg == nullptr)
        return parts;
    const auto id = [](const juce::XmlElement& e) { return e.getStringAttribute("id"); };
    parts[0] = tapePart(*svg, [&id](const juce::XmlElement& e)
                        { return !e.hasTagName("g") || id(e) == "rear-housing"; });
    parts[1] = tapePart(*svg, [&id](const juce::XmlElement& e) { return id(e) == "tape-roll"; });
    parts[2] =
        tapePart(*svg, [&id](const juce::XmlElement& e)
                 { return id(e) == "front-housing" || id(e) == "cutting-edge" || id(e) == "weighted-foot"; });
    return parts;
}
} // namespace pomwick::stage

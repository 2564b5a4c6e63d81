#include "pomwick/stage/SceneArtwork.h"

#include "pomwick/stage/NodeIds.h"
#include "pomwick/stage/PicturePack.h"

#include "PomwickSceneAssets.h"

#include <future>
#include <mutex>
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

// The catalogue picture of a slot the scene's own artwork fills; null for any other slot.
const char* resourceFor(int texture)
{
    if (texture >= nodeTexture && texture < nodeTexture + static_cast<int>(nodeCount))
        return nodeResources[texture - nodeTexture];
    switch (texture)
    {
    case groundTexture:
        return "ground_png";
    case foldTexture:
        return "foldstrip_png";
    case chalkTexture:
        return "chalk_png";
    case boardFrameTexture:
        return "boardframe_png";
    default:
        return nullptr;
    }
}

// The slot a skin picture is drawn from; -1 for the mascot group, which has no picture.
int skinTexture(std::size_t image)
{
    if (image == skin::Snapshot::groundImage)
        return groundTexture;
    if (image == skin::Snapshot::foldImage)
        return foldTexture;
    if (image >= nodeCount || nodeResources[image] == nullptr)
        return -1;
    return nodeTexture + static_cast<int>(image);
}

// A slot's picture once decoded; the lock lets slots decode side by side, each exactly once.
struct DecodedSlot
{
    std::mutex mutex;
    bool tried = false;
    juce::Image image;
};

std::array<DecodedSlot, textureCount>& decodedSlots()
{
    static std::array<DecodedSlot, textureCount> slots;
    return slots;
}

// The object pictures, decoded on the message thread as frames first show them.
struct DecodedObject
{
    bool tried = false;
    juce::Image image;
};

std::array<DecodedObject, 9>& decodedObjects()
{
    static std::array<DecodedObject, 9> objects;
    return objects;
}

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
    // The opening artwork's pictures were decoded when the program was built.
    if (auto packed = PicturePack::find(pomwick::compiledPictures(), resourceName); packed.isValid())
        return packed;
    int size = 0;
    const char* data = PomwickSceneAssets::getNamedResource(resourceName, size);
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageFileFormat::loadFrom(data, static_cast<std::size_t>(size));
}

juce::Image SceneArtwork::picture(int texture)
{
    const char* resource = resourceFor(texture);
    if (resource == nullptr)
        return {};
    auto& slot = decodedSlots()[static_cast<std::size_t>(texture)];
    const std::lock_guard lock(slot.mutex);
    if (!slot.tried)
    {
        slot.image = load(resource);
        slot.tried = true;
    }
    return slot.image;
}

void SceneArtwork::decode(const std::vector<int>& textures)
{
    // Side by side: decoding the pictures one after another was the largest part of the time
    // before the first frame.
    std::vector<std::future<juce::Image>> decoding;
    decoding.reserve(textures.size());
    for (const int texture : textures)
        if (!decoded(texture))
            decoding.push_back(std::async(std::launch::async, [texture] { return picture(texture); }));
    for (auto& running : decoding)
        running.wait();
}

void SceneArtwork::prepare(const std::vector<int>& textures)
{
    // The slots are made first so that they outlive the decoding threads, which the vector below
    // waits for when the program ends.
    decodedSlots();
    static std::mutex mutex;
    static std::vector<std::future<void>> started;
    const std::lock_guard lock(mutex);
    for (const int texture : textures)
        if (resourceFor(texture) != nullptr)
            started.push_back(std::async(std::launch::async, [texture] { picture(texture); }));
}

std::vector<int> SceneArtwork::fixedSlots()
{
    return {nodeTexture + Node::band, chalkTexture, boardFrameTexture};
}

std::vector<int> SceneArtwork::skinSlots()
{
    std::vector<int> slots;
    for (std::size_t i = 0; i < skin::Snapshot::imageCount; ++i)
        if (const int texture = skinTexture(i); texture >= 0)
            slots.push_back(texture);
    return slots;
}

bool SceneArtwork::decoded(int texture)
{
    if (texture > objectTexture && texture <= objectTexture + 9)
        return decodedObjects()[static_cast<std::size_t>(texture - objectTexture - 1)].tried;
    if (resourceFor(texture) == nullptr)
        return false;
    auto& slot = decodedSlots()[static_cast<std::size_t>(texture)];
    const std::lock_guard lock(slot.mutex);
    return slot.tried;
}

void SceneArtwork::forgetDecoded()
{
    decodedObjects().fill({});
    for (auto& slot : decodedSlots())
    {
        const std::lock_guard lock(slot.mutex);
        slot.image = {};
        slot.tried = false;
    }
}

StagePictures SceneArtwork::fixedPictures()
{
    const auto fixed = fixedSlots();
    decode(fixed);
    StagePictures pictures;
    for (const int texture : fixed)
        pictures.images[static_cast<std::size_t>(texture)] = picture(texture);
    return pictures;
}

StagePictures SceneArtwork::pictures()
{
    std::vector<int> all;
    for (int texture = 0; texture < textureCount; ++texture)
        if (resourceFor(texture) != nullptr)
            all.push_back(texture);
    decode(all);
    StagePictures pictures;
    for (const int texture : all)
        pictures.images[static_cast<std::size_t>(texture)] = picture(texture);
    pictures.cutQuarters();
    return pictures;
}

juce::Image SceneArtwork::objectPicture(int number)
{
    // Nine pictures of 1320 x 660: most sounds show one of them, and decoding them all took a
    // tenth of a second of every start.
    if (number < 1 || number > 9)
        return {};
    auto& slot = decodedObjects()[static_cast<std::size_t>(number - 1)];
    if (!slot.tried)
    {
        slot.tried = true;
        slot.image = load(objectResources[static_cast<std::size_t>(number - 1)]);
    }
    return slot.image;
}

skin::Snapshot SceneArtwork::bundledSkin()
{
    skin::Snapshot snapshot;
    snapshot.name = "Bundled";
    completeSkin(snapshot);
    return snapshot;
}

void SceneArtwork::completeSkin(skin::Snapshot& snapshot)
{
    std::vector<std::size_t> empty;
    std::vector<int> textures;
    for (std::size_t i = 0; i < skin::Snapshot::imageCount; ++i)
        if (const int texture = skinTexture(i); texture >= 0 && !snapshot.images[i].isValid())
        {
            empty.push_back(i);
            textures.push_back(texture);
        }
    decode(textures);
    for (std::size_t k = 0; k < empty.size(); ++k)
        snapshot.images[empty[k]] = picture(textures[k]);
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

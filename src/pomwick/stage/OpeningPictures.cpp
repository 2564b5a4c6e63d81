/*
 * Walks two sets of embedded resources and returns the chosen pictures as pairs of name and image,
 * the scene's first and the skin's after them. Each set has its own filter and its own decoder.
 */
#include "pomwick/stage/OpeningPictures.h"

#include "pomwick/stage/PngPicture.h"
#include "pomwick/stage/SkinLoader.h"

#include "PomwickSceneAssets.h"
#include "PomwickSkinThanksgiving.h"

namespace pomwick::stage
{
std::vector<std::pair<std::string, juce::Image>> openingPictures()
{
    std::vector<std::pair<std::string, juce::Image>> pictures;
    for (int i = 0; i < PomwickSceneAssets::namedResourceListSize; ++i)
    {
        const std::string resource = PomwickSceneAssets::namedResourceList[i];
        // Matched on resource identifiers, in which the file name's dot has become an underscore.
        const bool fixed = resource == "band_png" || resource == "chalk_png" || resource == "boardframe_png";
        const bool object = resource.starts_with("source_") && resource.ends_with("_png");
        int size = 0;
        const char* data = PomwickSceneAssets::getNamedResource(resource.c_str(), size);
        // The decoder's result is not checked, so an unreadable picture is still listed, with an
        // invalid image.
        if ((fixed || object) && data != nullptr && size > 0)
            pictures.emplace_back(resource,
                                  juce::ImageFileFormat::loadFrom(data, static_cast<std::size_t>(size)));
    }
    for (int i = 0; i < PomwickSkinThanksgiving::namedResourceListSize; ++i)
    {
        const char* identifier = PomwickSkinThanksgiving::namedResourceList[i];
        // The identifier has lost the dot of the extension, so the original file name serves both
        // the test and the key.
        const juce::String file = PomwickSkinThanksgiving::getNamedResourceOriginalFilename(identifier);
        if (!file.endsWith(".png"))
            continue;
        int size = 0;
        const char* data = PomwickSkinThanksgiving::getNamedResource(identifier, size);
        pictures.emplace_back(
            ("thanksgiving/" + file).toStdString(),
            decodePngStrictly(data, static_cast<std::size_t>(size), skin::SkinLoader::sideLimit));
    }
    return pictures;
}
} // namespace pomwick::stage

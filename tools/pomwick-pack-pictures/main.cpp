// pomwick-pack-pictures DATA SOURCE: decodes the opening artwork's pictures (the scene pictures no
// skin replaces, the objects' and the built-in skin's) as the program would, packs their pixels into DATA and
// writes SOURCE, which compiles the pack into the program as constant data. Run by the build, so
// that a start decodes no PNG of the opening artwork.

#include "CompiledData.h"
#include "pomwick/stage/PicturePack.h"
#include "pomwick/stage/PngPicture.h"
#include "pomwick/stage/SkinLoader.h"

#include "PomwickSceneAssets.h"
#include "PomwickSkinThanksgiving.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
std::string packOpeningArtwork()
{
    std::vector<std::pair<std::string, juce::Image>> pictures;
    // The band, the chalk and the board frame (what SceneArtwork's fixed slots show) and the objects'
    // pictures (the first frame shows the opening sound's).
    for (int i = 0; i < PomwickSceneAssets::namedResourceListSize; ++i)
    {
        const std::string resource = PomwickSceneAssets::namedResourceList[i];
        const bool fixed = resource == "band_png" || resource == "chalk_png" || resource == "boardframe_png";
        const bool object = resource.starts_with("source_") && resource.ends_with("_png");
        int size = 0;
        const char* data = PomwickSceneAssets::getNamedResource(resource.c_str(), size);
        if ((fixed || object) && data != nullptr && size > 0)
            pictures.emplace_back(resource, juce::ImageFileFormat::loadFrom(data, static_cast<std::size_t>(size)));
    }
    for (int i = 0; i < PomwickSkinThanksgiving::namedResourceListSize; ++i)
    {
        const char* identifier = PomwickSkinThanksgiving::namedResourceList[i];
        const juce::String file = PomwickSkinThanksgiving::getNamedResourceOriginalFilename(identifier);
        if (!file.endsWith(".png"))
            continue;
        int size = 0;
        const char* data = PomwickSkinThanksgiving::getNamedResource(identifier, size);
        pictures.emplace_back(("thanksgiving/" + file).toStdString(),
                              pomwick::stage::decodePngStrictly(data, static_cast<std::size_t>(size),
                                                                pomwick::skin::SkinLoader::sideLimit));
    }
    return pomwick::stage::PicturePack::pack(pictures);
}
} // namespace

int main(int argc, char** argv)
{
    return pomwick::tools::run(argc, argv,
                               {.symbol = "pomwick_opening_pictures",
                                .element = "char",
                                .function = "compiledPictures",
                                .header = "pomwick/stage/PicturePack.h",
                                .tool = "pomwick-pack-pictures"},
                               packOpeningArtwork);
}

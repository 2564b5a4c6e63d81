// pomwick-pack-favorites IMAGE SOURCE: reads the factory Favorites from their documents, packs them
// into IMAGE and writes SOURCE, which compiles the image into the program as constant data. Run by the
// build, so that a processor parses no document.

#include "CompiledData.h"
#include "pomwick/library/FavoriteDocuments.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: pomwick-pack-favorites IMAGE SOURCE\n");
        return 2;
    }
    pomwick::tools::CompiledData data;
    data.bytes = pomwick::presets::packFavorites(pomwick::presets::readFavoriteDocuments());
    data.symbol = "pomwick_favorites_image";
    data.element = "char";
    data.function = "compiledFavorites";
    data.header = "pomwick/library/CompiledFavorites.h";
    data.tool = "pomwick-pack-favorites";
    if (!pomwick::tools::writeCompiledData(data, argv[1], argv[2]))
    {
        std::fprintf(stderr, "pomwick-pack-favorites: cannot write %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}

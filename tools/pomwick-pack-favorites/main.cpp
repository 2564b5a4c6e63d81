// pomwick-pack-favorites DATA SOURCE: reads the factory Favorites from their documents, packs them
// into DATA and writes SOURCE, which compiles the image into the program as constant data. Run by the
// build, so that a processor parses no document.

#include "CompiledData.h"
#include "pomwick/library/FavoriteDocuments.h"

int main(int argc, char** argv)
{
    return pomwick::tools::run(
        argc, argv,
        {.symbol = "pomwick_favorites_image",
         .element = "char",
         .function = "compiledFavorites",
         .header = "pomwick/library/CompiledFavorites.h",
         .tool = "pomwick-pack-favorites"},
        [] { return pomwick::presets::packFavorites(pomwick::presets::readFavoriteDocuments()); });
}

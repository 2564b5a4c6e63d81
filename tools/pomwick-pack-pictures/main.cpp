// pomwick-pack-pictures DATA SOURCE: decodes the opening artwork's pictures (the scene pictures no
// skin replaces, the objects' and the built-in skin's) as the program would, packs their pixels into
// DATA and writes SOURCE, which compiles the pack into the program as constant data. Run by the
// build, so that a start decodes no PNG of the opening artwork.

#include "CompiledData.h"
#include "pomwick/stage/OpeningPictures.h"
#include "pomwick/stage/PicturePack.h"

int main(int argc, char** argv)
{
    return pomwick::tools::run(
        argc, argv,
        {.symbol = "pomwick_opening_pictures",
         .element = "char",
         .function = "compiledPictures",
         .header = "pomwick/stage/PicturePack.h",
         .tool = "pomwick-pack-pictures"},
        [] { return pomwick::stage::PicturePack::pack(pomwick::stage::openingPictures()); });
}

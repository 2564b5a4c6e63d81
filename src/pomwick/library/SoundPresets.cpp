#include "pomwick/library/SoundPresets.h"

#include "pomwick/library/CompiledFavorites.h"

namespace pomwick::presets
{
const std::vector<SoundPreset>& soundPresets()
{
    // Built once, thread-safely, on first use: the documents were parsed and their states decoded
    // when the program was built, so building the first processor only copies the states out.
    static const std::vector<SoundPreset> favorites = []
    {
        const auto image = compiledFavorites();
        auto list = unpackFavorites(image.data(), image.size());
        return list ? std::move(*list) : std::vector<SoundPreset>{};
    }();
    return favorites;
}
} // namespace pomwick::presets

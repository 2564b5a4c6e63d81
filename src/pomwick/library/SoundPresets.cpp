#include "pomwick/library/SoundPresets.h"

namespace pomwick::presets
{
const std::vector<SoundPreset>& soundPresets()
{
    // No favourites ship yet; the list is built once, thread-safely, on first use.
    static const std::vector<SoundPreset> favorites;
    return favorites;
}
} // namespace pomwick::presets

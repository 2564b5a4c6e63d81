#include "pomwick/library/UserPresets.h"

namespace pomwick::presets
{
std::vector<SoundPreset> UserPresets::list() const
{
    return {};
}
} // namespace pomwick::presets

#pragma once

#include <string>

namespace ovk::preset
{
// Who a preset is. The preset id is stable across renames; user presets may have none.
struct PresetIdentity
{
    std::string presetId;
    std::string pluginId;
    std::string name;
    std::string category;
};
} // namespace ovk::preset

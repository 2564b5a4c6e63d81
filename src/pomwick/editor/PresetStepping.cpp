/*
 * Steps through the factory and saved presets as one list, trying neighbours until one loads.
 */
#include "pomwick/editor/PresetStepping.h"

#include "ovk/preset/PresetNavigation.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/library/BrowseOrder.h"
#include "pomwick/library/StartingPoints.h"

namespace pomwick::ui
{
std::vector<BrowseEntry> presetBrowseList(const std::vector<presets::SoundPreset>& saved)
{
    std::vector<BrowseEntry> list;
    for (const auto row : presets::browseOrder())
        list.push_back({row, std::string(presets::factory[row].id)});
    // Saved sounds continue the index after the factory rows: with 3 factory rows, the first saved
    // sound has position 3.
    for (std::size_t i = 0; i < saved.size(); ++i)
        list.push_back({presets::factoryRowCount + i, saved[i].presetId.toStdString()});
    return list;
}

control::Result stepPreset(PomwickProcessor& processor, bool forward)
{
    const auto list = presetBrowseList(processor.soundPresets());
    std::vector<std::string> keys;
    keys.reserve(list.size());
    for (const auto& entry : list)
        keys.push_back(entry.key);

    // Stays empty when no preset is current or its index is not in the list.
    std::string current;
    if (const auto index = processor.browsePresetIndex(); index >= 0)
        for (const auto& entry : list)
            if (entry.position == static_cast<std::size_t>(index))
                current = entry.key;

    control::Result refusal;
    const auto direction = forward ? ovk::preset::PresetNavigationDirection::forward
                                   : ovk::preset::PresetNavigationDirection::backward;
    for (const auto at : ovk::preset::presetNavigationAttemptOrder(keys, current, direction))
    {
        // A failed result does not mean that nothing loaded: if A and B refuse and C loads, C
        // stays loaded and B's refusal is returned.
        auto result = processor.loadFactoryPreset(list[at].position);
        if (result.succeeded())
            return refusal.succeeded() ? result : refusal;
        refusal = std::move(result);
    }
    return refusal;
}
} // namespace pomwick::ui

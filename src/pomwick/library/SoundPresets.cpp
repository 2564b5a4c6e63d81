#include "pomwick/library/SoundPresets.h"

#include "ovk/preset/PresetBase64.h"

#include <PomwickPresetAssets.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace pomwick::presets
{
namespace
{
// The embedded documents, in the order they are read.
constexpr const char* favoriteResources[] = {"digitalpopcorn_json", "icecreamtruckonjupiter_json",
                                             "mosquitosonamission_json"};

// A state blob is at most 16 MiB.
constexpr std::size_t largestState = 16 * 1024 * 1024;

// The sort order as an int32, checked before any conversion; 0 when absent or unusable.
std::int32_t sortOrderOf(const juce::var& v)
{
    double d = 0.0;
    if (v.isInt() || v.isInt64())
        d = static_cast<double>(static_cast<juce::int64>(v));
    else if (v.isDouble())
        d = static_cast<double>(v);
    if (!std::isfinite(d) || d < std::numeric_limits<std::int32_t>::min() ||
        d > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(d);
}

const char* resource(const char* identifier, int& size)
{
    size = 0;
    for (int i = 0; i < PomwickPresetAssets::namedResourceListSize; ++i)
        if (std::strcmp(PomwickPresetAssets::namedResourceList[i], identifier) == 0)
            return PomwickPresetAssets::getNamedResource(identifier, size);
    return nullptr;
}
} // namespace

std::optional<SoundPreset> readFavorite(const char* data, std::size_t size)
{
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    juce::var parsed;
    if (juce::JSON::parse(juce::String::fromUTF8(data, static_cast<int>(size)), parsed).failed() ||
        parsed.getDynamicObject() == nullptr)
        return std::nullopt;
    SoundPreset p;
    p.presetId = parsed["preset_id"].toString();
    p.name = parsed["name"].toString();
    p.category = parsed["category"].toString();
    p.sortOrder = sortOrderOf(parsed["sort_order"]);
    if (p.presetId.isEmpty())
        return std::nullopt;
    const auto state =
        ovk::preset::decodeBase64(parsed["state_blob_b64"].toString().toStdString(), largestState);
    if (!state)
        return std::nullopt;
    p.state.append(state->data(), state->size());
    return p;
}

void sortFavorites(std::vector<SoundPreset>& favorites)
{
    std::stable_sort(favorites.begin(), favorites.end(),
                     [](const SoundPreset& a, const SoundPreset& b)
                     {
                         if (a.sortOrder != b.sortOrder)
                             return a.sortOrder < b.sortOrder;
                         return a.presetId.compare(b.presetId) < 0;
                     });
}

const std::vector<SoundPreset>& soundPresets()
{
    // Built once, thread-safely, on first use.
    static const std::vector<SoundPreset> favorites = []
    {
        std::vector<SoundPreset> list;
        for (const auto* identifier : favoriteResources)
        {
            int size = 0;
            const char* data = resource(identifier, size);
            if (auto favorite = readFavorite(data, static_cast<std::size_t>(size)))
                list.push_back(std::move(*favorite));
        }
        sortFavorites(list);
        return list;
    }();
    return favorites;
}
} // namespace pomwick::presets

#include "pomwick/library/FavoriteDocuments.h"

#include "ovk/preset/PresetBase64.h"
#include "ovk/rt/FreshPages.h"

#include <PomwickPresetAssets.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// The image: a 32-bit count, then per preset its id, name and category (each a 32-bit length and
// UTF-8 bytes), its 32-bit sort order and its state (a 32-bit length and the bytes), all in the
// machine's byte order: the image is read by the program built with it.
void put(std::string& image, std::uint32_t value)
{
    image.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void put(std::string& image, const void* bytes, std::size_t size)
{
    put(image, static_cast<std::uint32_t>(size));
    image.append(static_cast<const char*>(bytes), size);
}

struct Reader
{
    const char* next;
    std::size_t left;

    bool take(std::uint32_t& value)
    {
        if (left < sizeof value)
            return false;
        std::memcpy(&value, next, sizeof value);
        next += sizeof value;
        left -= sizeof value;
        return true;
    }

    // A length and that many bytes; null when they are not all there.
    const char* bytes(std::uint32_t& size)
    {
        if (!take(size) || left < size)
            return nullptr;
        const char* bytes = next;
        next += size;
        left -= size;
        return bytes;
    }

    bool take(juce::String& text)
    {
        std::uint32_t size = 0;
        const char* utf8 = bytes(size);
        if (utf8 == nullptr)
            return false;
        text = juce::String::fromUTF8(utf8, static_cast<int>(size));
        return true;
    }
};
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

std::vector<SoundPreset> readFavoriteDocuments()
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
}

std::string packFavorites(const std::vector<SoundPreset>& favorites)
{
    std::string image;
    put(image, static_cast<std::uint32_t>(favorites.size()));
    for (const auto& p : favorites)
    {
        for (const juce::String* text : {&p.presetId, &p.name, &p.category})
            put(image, text->toRawUTF8(), text->getNumBytesAsUTF8());
        put(image, static_cast<std::uint32_t>(p.sortOrder));
        put(image, p.state.getData(), p.state.getSize());
    }
    return image;
}

std::optional<std::vector<SoundPreset>> unpackFavorites(const char* image, std::size_t size)
{
    Reader in{image, image == nullptr ? 0 : size};
    std::uint32_t count = 0;
    if (!in.take(count))
        return std::nullopt;
    std::vector<SoundPreset> list;
    for (std::uint32_t k = 0; k < count; ++k)
    {
        SoundPreset p;
        std::uint32_t sortOrder = 0;
        std::uint32_t stateSize = 0;
        if (!in.take(p.presetId) || !in.take(p.name) || !in.take(p.category) || !in.take(sortOrder))
            return std::nullopt;
        const char* state = in.bytes(stateSize);
        if (state == nullptr)
            return std::nullopt;
        p.sortOrder = static_cast<std::int32_t>(sortOrder);
        // A state is hundreds of kilobytes: its fresh pages mapped in with one call before the copy.
        p.state.setSize(stateSize);
        ovk::rt::mapIn(p.state.getData(), stateSize);
        if (stateSize != 0)
            std::memcpy(p.state.getData(), state, stateSize);
        list.push_back(std::move(p));
    }
    if (in.left != 0)
        return std::nullopt;
    return list;
}
} // namespace pomwick::presets

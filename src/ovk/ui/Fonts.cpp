/*
 * Turns a face id and a height into a ready font, building typefaces from embedded data on first
 * use and remembering the results. A request goes through the cache, then the typeface slots, then
 * the embedded data; the role methods only choose the id. Everything lives in one shared state,
 * whose mutex is held for cache access but not while a font is made. Changing the ids empties both
 * cache and slots, so later requests rebuild what they need.
 */
#include "ovk/ui/Fonts.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace ov
{
namespace
{
struct State
{
    Fonts::FontFamily family = Fonts::FontFamily::inter;
    Fonts::Config config{defaultFontForRole(FontRole::body), defaultFontForRole(FontRole::caption),
                         defaultFontForRole(FontRole::title), defaultFontForRole(FontRole::mono)};
    bool inited = false;
    std::mutex mutex;
    std::unordered_map<std::uint64_t, juce::Font> cache;
    std::vector<juce::Typeface::Ptr> slots;
};

// Deliberately leaked: fonts must outlive every static that paints during shut-down.
State& state()
{
    static auto* s = new State();
    return *s;
}

juce::Typeface::Ptr makeTypeface(FontId id)
{
    const auto [data, size] = getFontBlob(id);
    if (data == nullptr || size == 0)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor(data, size);
}

// Fills an empty slot from the embedded data; outside the mutex, like the rest of font making.
juce::Typeface::Ptr slotTypeface(FontId id)
{
    auto& slots = Fonts::typefaceSlots();
    if (id >= slots.size())
        return nullptr;
    if (slots[id] == nullptr)
        slots[id] = makeTypeface(id);
    return slots[id];
}
} // namespace

std::uint64_t Fonts::cacheKey(FontId id, float height)
{
    // Heights that round to the same hundredth share an entry; absurd heights must not overflow.
    const double scaled = static_cast<double>(height) * 100.0;
    // llround has no defined result for a value outside its range, hence the clamp; NaN and
    // infinity become 0. The mask keeps the height in its 16 bits so that it cannot spill into the
    // id. Id 5 at height 14 gives 1400, or 0x578, and the key 0x0005057803E80000.
    const auto rounded = std::isfinite(scaled) ? std::llround(std::clamp(scaled, -1.0e15, 1.0e15)) : 0LL;
    const auto hundredths = static_cast<std::uint64_t>(rounded) & 0xffffu;
    return (static_cast<std::uint64_t>(id) << 48) | (hundredths << 32) | (std::uint64_t{1000} << 16);
}

void Fonts::setConfig(const Config& config)
{
    auto& s = state();
    s.config = config;
    const std::lock_guard lock(s.mutex);
    s.cache.clear();
    s.slots.clear();
}

void Fonts::setFontFamily(FontFamily family)
{
    state().family = family;
    setConfig(family == FontFamily::inter ? interConfig : jetBrainsMonoConfig);
}

Fonts::FontFamily Fonts::fontFamily()
{
    return state().family;
}

Fonts::Config Fonts::config()
{
    return state().config;
}

void Fonts::init()
{
    auto& s = state();
    if (s.inited)
        return;
    s.inited = true;

    if (s.family != FontFamily::jetBrainsMono)
        s.family = FontFamily::inter;
    // The ids are taken from the family here, so a Config passed to setConfig before init is
    // replaced; a custom one has to be set afterwards.
    setConfig(s.family == FontFamily::jetBrainsMono ? jetBrainsMonoConfig : interConfig);

    const auto c = s.config;
    for (const FontId id : {c.body, c.caption, c.title, c.mono})
        slotTypeface(id);
}

std::vector<juce::Typeface::Ptr>& Fonts::typefaceSlots()
{
    auto& slots = state().slots;
    // Grows the vector again after setConfig has emptied it, so an index below nine is valid after
    // this call.
    if (slots.size() < minimumTypefaceSlots)
        slots.resize(minimumTypefaceSlots);
    return slots;
}

juce::Font Fonts::fontFromId(FontId id, float height)
{
    auto& s = state();
    if (!s.inited)
        init();

    const auto key = cacheKey(id, height);
    {
        const std::lock_guard lock(s.mutex);
        if (const auto found = s.cache.find(key); found != s.cache.end())
            return found->second;
    }

    juce::Font result(juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain);
    // A font made from a typeface keeps it only while its style flags are left alone.
    if (const auto typeface = slotTypeface(id))
        result = juce::Font(typeface).withHeight(height);

    const std::lock_guard lock(s.mutex);
    // try_emplace keeps an entry already stored under this key and returns it, so a key has one
    // font until the cache is cleared.
    return s.cache.try_emplace(key, result).first->second;
}

std::optional<juce::Font> Fonts::embedded(FontId id, float height)
{
    if (getFontBlob(id).first == nullptr || !std::isfinite(height) || !(height > 0.0f))
        return std::nullopt;
    return fontFromId(id, height);
}

juce::Font Fonts::body(float height)
{
    return fontFromId(config().body, height);
}

juce::Font Fonts::caption(float height)
{
    return fontFromId(config().caption, height);
}

juce::Font Fonts::title(float height)
{
    return fontFromId(config().title, height);
}

std::size_t Fonts::cachedFontCount()
{
    auto& s = state();
    const std::lock_guard lock(s.mutex);
    return s.cache.size();
}
} // namespace ov

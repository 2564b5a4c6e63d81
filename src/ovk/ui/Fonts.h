#pragma once

#include "ovk/ui/FontManifest.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ov
{
// Process-wide font state of the toolkit: the chosen family, the face of each role, one typeface
// per embedded face made on first use, and ready fonts cached by face and height. The state is
// never destroyed, so fonts stay usable while the program shuts down. Fonts are made on one thread
// at a time (the message thread); only the cache is guarded.
class Fonts
{
public:
    enum class FontFamily : std::uint8_t
    {
        jetBrainsMono = 0,
        inter = 1,
    };

    // Face ids of the body, caption, title and mono roles.
    struct Config
    {
        FontId body = 4;
        FontId caption = 4;
        FontId title = 5;
        FontId mono = 6;

        bool operator==(const Config&) const = default;
    };

    static constexpr Config jetBrainsMonoConfig{0, 0, 3, 6};
    static constexpr Config interConfig{4, 4, 5, 6};
    static constexpr int minimumTypefaceSlots = 9;

    Fonts() = delete;

    // Makes the ids current and drops every typeface and font made for the previous ones.
    static void setConfig(const Config& config);
    static void setFontFamily(FontFamily family);
    static FontFamily fontFamily();
    static Config config();

    // Once per process; preloads the typefaces of the four roles.
    static void init();

    // The embedded face at this height, plain; the default sans-serif font when the id has no data.
    // The id must lie within the typeface slots (0..8).
    static juce::Font fontFromId(FontId id, float height);

    // Empty when the id has no embedded data or the height is not positive and finite.
    static std::optional<juce::Font> embedded(FontId id, float height);

    static juce::Font body(float height);
    static juce::Font caption(float height);
    static juce::Font title(float height);

    // The slots, grown to at least nine (empty) entries.
    static std::vector<juce::Typeface::Ptr>& typefaceSlots();

    // The cache key: face id in bits 48..55, height in hundredths in bits 32..47, 1000 in 16..31.
    static std::uint64_t cacheKey(FontId id, float height);
    static std::size_t cachedFontCount();
};
} // namespace ov

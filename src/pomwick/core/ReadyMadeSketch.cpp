/*
 * Turns a running number into a sketch: numbers below the catalogue's size become pictures, and
 * the rest, less that size, index the musical names.
 */
#include "pomwick/core/ReadyMadeSketch.h"

#include "pomwick/library/Catalog.h"
#include "pomwick/library/Gestures.h"
#include "pomwick/library/Picture.h"

namespace pomwick
{
namespace
{
constexpr std::uint32_t sketchSeedBase = 0x50540000;
constexpr std::size_t styleBase = drawings::catalogSize;
constexpr std::size_t lastDrawing = styleBase + drawings::musicalNames.size() - 1;
} // namespace

std::optional<drawings::Generated> readyMadeSketch(std::size_t n)
{
    if (n > lastDrawing)
        return std::nullopt;
    const auto seed = sketchSeedBase | static_cast<std::uint32_t>(n);
    if (n >= styleBase)
    {
        const auto style = static_cast<std::uint32_t>(n - styleBase);
        // Rounding down to a multiple of six and adding the style makes the remainder by six equal
        // the style, for styles 0 to 5. With a seed of remainder 2, style 1 passes seed - 1. The
        // next line puts the numbered seed back.
        auto sketch = newSketch(seed - seed % 6 + style);
        sketch.seed = seed;
        return drawings::Generated{sketch, drawings::musicalNames[style], false};
    }
    return drawings::Generated{drawings::picture(n, seed, false, drawings::canvasAspect),
                               drawings::catalog[n].name, true};
}
} // namespace pomwick

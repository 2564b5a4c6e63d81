/*
 * Keeps the list of sounds a patch can take its source from, and finds them by position, by shared
 * source pointer or by equal audio. The leading items are copied into a second list at
 * construction, so the seeded pick does not change when sounds are added or followed later.
 * Pointers handed out point straight into these lists: add() may reallocate the first, so a
 * pointer from at() must not be kept across it.
 */
#include "pomwick/core/Drawer.h"

#include <algorithm>

namespace pomwick
{
void DrawerItem::playIn(Patch& patch) const
{
    patch.source = source;
    patch.drawerIndex = drawerIndex;
    patch.rootNote = rootNote;
    patch.fixedPitch = fixedPitch;
}

// The member order matters: items is declared before builtin, so it is already filled when builtin
// copies from it. With 12 sounds builtin gets indices 0 to 8; with 5 it gets all five.
Drawer::Drawer(std::vector<DrawerItem> all)
    : items(std::move(all)),
      builtin(items.begin(),
              items.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(9, items.size())))
{
}

const DrawerItem* Drawer::at(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        return nullptr;
    return &items[static_cast<std::size_t>(index)];
}

bool Drawer::holds(const std::shared_ptr<const Source>& source) const
{
    return std::any_of(items.begin(), items.end(),
                       [&](const DrawerItem& item) { return item.source == source; });
}

std::vector<std::string> Drawer::names() const
{
    std::vector<std::string> names;
    for (const auto& item : items)
        names.push_back(item.source != nullptr ? item.source->name : std::string());
    return names;
}

std::shared_ptr<const Source> Drawer::heldCopy(const Source& candidate) const
{
    // The first match in drawer order wins, and items without a source are passed over before the
    // comparison dereferences them.
    for (const auto& item : items)
        if (item.source != nullptr && sameAudio(*item.source, candidate))
            return item.source;
    return {};
}

void Drawer::add(DrawerItem item)
{
    items.push_back(std::move(item));
}

// Compares source pointers rather than audio, and does not stop at the first hit, so items sharing
// one source stay alike.
void Drawer::follow(const Patch& patch)
{
    for (auto& item : items)
        if (item.source == patch.source)
        {
            item.rootNote = patch.rootNote;
            item.drawerIndex = patch.drawerIndex;
            item.fixedPitch = patch.fixedPitch;
        }
}

int Drawer::nextRummage(const std::shared_ptr<const Source>& current)
{
    // The bag knows only positions, so the callback tells it which of them hold the source now
    // playing.
    return rummage.next(items.size(),
                        [&](int index) { return items[static_cast<std::size_t>(index)].source == current; });
}

const DrawerItem* Drawer::builtinFor(std::uint64_t seed) const
{
    if (builtin.empty())
        return nullptr;
    // The product wraps at 64 bits and its upper 32 bits are kept. Seed 1 gives 2654435769, which
    // modulo nine objects picks index 6.
    auto b = static_cast<std::size_t>((seed * 0x9E3779B97F4A7C15ull) >> 32);
    if (b >= builtin.size())
        b %= builtin.size();
    return &builtin[b];
}
} // namespace pomwick

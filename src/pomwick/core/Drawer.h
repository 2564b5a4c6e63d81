#pragma once

#include "pomwick/core/RummageBag.h"
#include "pomwick/model/Patch.h"
#include "pomwick/sources/Source.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pomwick
{
// One sound of the drawer and how it plays.
struct DrawerItem
{
    std::shared_ptr<const Source> source;
    int rootNote = 48;
    int drawerIndex = -1;
    bool fixedPitch = false;

    // Makes this item the patch's source, at its root note and pitch.
    void playIn(Patch& patch) const;
};

// The drawer the sound's source is chosen from: the built-in objects first (at most nine), then the
// sounds imported or opened since, in order of arrival; none is ever removed. It takes no lock: the
// control state guards it with its state lock.
class Drawer
{
public:
    explicit Drawer(std::vector<DrawerItem> items);

    std::size_t size() const { return items.size(); }
    // The item at `index`; nullptr outside the drawer.
    const DrawerItem* at(int index) const;
    bool holds(const std::shared_ptr<const Source>& source) const;
    std::vector<std::string> names() const;
    // An item's source with the same audio as `candidate`; empty when there is none.
    std::shared_ptr<const Source> heldCopy(const Source& candidate) const;

    void add(DrawerItem item);
    // The item of the patch's source takes the patch's root note, drawer index and pitch.
    void follow(const Patch& patch);
    // The next item of the shuffled bag, never the one playing `current`; -1 when no other exists.
    int nextRummage(const std::shared_ptr<const Source>& current);
    // The built-in object a random sound's seed picks (the top half of the seed's golden-ratio
    // product); nullptr without built-in objects.
    const DrawerItem* builtinFor(std::uint64_t seed) const;

private:
    std::vector<DrawerItem> items, builtin;
    RummageBag rummage;
};
} // namespace pomwick

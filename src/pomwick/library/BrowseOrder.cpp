/*
 * Derives the browsing order from the factory table alone: one pass collects the category names,
 * then one pass per category gathers row indices.
 */
#include "pomwick/library/BrowseOrder.h"

#include "pomwick/library/StartingPoints.h"

#include <algorithm>

namespace pomwick::presets
{
std::vector<std::string_view> categories()
{
    std::vector<std::string_view> list;
    for (const auto& row : factory)
        if (std::find(list.begin(), list.end(), row.category) == list.end())
            list.push_back(row.category);
    return list;
}

std::vector<std::size_t> browseOrder()
{
    std::vector<std::size_t> order;
    // Each row's category is in the list exactly once, so each index is too: categories A, B, A
    // give 0, 2, 1.
    for (const auto category : categories())
        for (std::size_t i = 0; i < factory.size(); ++i)
            if (factory[i].category == category)
                order.push_back(i);
    return order;
}
} // namespace pomwick::presets

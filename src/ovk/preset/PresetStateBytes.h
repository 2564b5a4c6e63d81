/*
 * Copies a raw memory block into a byte vector of its own; a null pointer or zero size leaves the
 * vector empty.
 */
#pragma once

#include <cstddef>
#include <vector>

namespace ovk::preset
{
// The instrument's opaque state, carried unread.
struct PresetStateBytes
{
    PresetStateBytes() = default;
    PresetStateBytes(const void* data, std::size_t size)
    {
        if (data != nullptr && size != 0)
        {
            const auto* first = static_cast<const std::byte*>(data);
            bytes.assign(first, first + size);
        }
    }

    std::vector<std::byte> bytes;
};
} // namespace ovk::preset

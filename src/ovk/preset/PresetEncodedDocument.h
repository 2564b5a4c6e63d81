#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovk::preset
{
// A preset as stored: the bytes of one document and the format they are in.
struct PresetEncodedDocument
{
    static constexpr std::int32_t json = 1;

    std::int32_t format = json;
    std::vector<std::byte> bytes;
};
} // namespace ovk::preset

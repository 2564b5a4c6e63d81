#pragma once

#include <cstddef>
#include <cstdint>

namespace pomwick::state
{
// Reads little-endian values from a span of bytes. Every read checks the bytes remaining first and
// fails without moving when there are too few, so a truncated blob can never be read past its end.
class BlobReader
{
public:
    BlobReader(const void* data, std::size_t size) noexcept
        : end(static_cast<const std::uint8_t*>(data) + size),
          at(static_cast<const std::uint8_t*>(data))
    {
    }

    std::size_t remaining() const noexcept { return static_cast<std::size_t>(end - at); }
    const std::uint8_t* position() const noexcept { return at; }

    bool readInt(std::int32_t& value) noexcept;
    bool readFloat(float& value) noexcept;
    bool readByte(std::uint8_t& value) noexcept;
    // Any non-zero byte reads as true.
    bool readBool(bool& value) noexcept;
    bool readFloats(float* values, std::size_t count) noexcept;
    bool skip(std::size_t bytes) noexcept;

private:
    const std::uint8_t* end;
    const std::uint8_t* at;
};
} // namespace pomwick::state

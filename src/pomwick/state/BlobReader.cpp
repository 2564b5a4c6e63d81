/*
 * Copies values out of a byte span, moving `at` towards `end` by just what was read. A failed read
 * changes neither the position nor the caller's value, so a decoder can stop at the first failure.
 */
#include "pomwick/state/BlobReader.h"

#include <bit>
#include <cstring>

namespace pomwick::state
{
// Floats and integers are copied as they lie: the blob is little-endian, like every machine this
// program is built for.
static_assert(std::endian::native == std::endian::little);

bool BlobReader::readInt(std::int32_t& value) noexcept
{
    if (remaining() < sizeof value)
        return false;
    // memcpy, because `at` may not be aligned for an int32.
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return true;
}

bool BlobReader::readFloat(float& value) noexcept
{
    if (remaining() < sizeof value)
        return false;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return true;
}

bool BlobReader::readByte(std::uint8_t& value) noexcept
{
    if (remaining() < 1)
        return false;
    value = *at++;
    return true;
}

bool BlobReader::readBool(bool& value) noexcept
{
    std::uint8_t byte = 0;
    if (!readByte(byte))
        return false;
    value = byte != 0;
    return true;
}

bool BlobReader::readFloats(float* values, std::size_t count) noexcept
{
    // Dividing the remaining bytes avoids count * sizeof(float), which could wrap for a huge count
    // and pass the test.
    if (count > remaining() / sizeof(float))
        return false;
    std::memcpy(values, at, count * sizeof(float));
    at += count * sizeof(float);
    return true;
}

bool BlobReader::skip(std::size_t bytes) noexcept
{
    if (bytes > remaining())
        return false;
    at += bytes;
    return true;
}
} // namespace pomwick::state

#include "ovk/preset/PresetUuid.h"

#include <array>
#include <cstdint>
#include <random>

#include <sys/random.h>

namespace ovk::preset
{
namespace
{
// Fills `bytes` from the kernel's random source; std::random_device (also the kernel's source on this
// platform) stands in should the call be unavailable.
void randomBytes(std::array<std::uint8_t, 16>& bytes)
{
    std::size_t filled = 0;
    while (filled < bytes.size())
    {
        const auto got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled == bytes.size())
        return;
    std::random_device device;
    for (std::size_t i = filled; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(device() & 0xffu);
}
} // namespace

std::string generateUuidV4()
{
    std::array<std::uint8_t, 16> b{};
    randomBytes(b);
    b[6] = static_cast<std::uint8_t>(0x40u | (b[6] & 0x0fu));
    b[8] = static_cast<std::uint8_t>(0x80u | (b[8] & 0x3fu));

    constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < b.size(); ++i)
    {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(hex[b[i] >> 4]);
        text.push_back(hex[b[i] & 0x0fu]);
    }
    return text;
}
} // namespace ovk::preset

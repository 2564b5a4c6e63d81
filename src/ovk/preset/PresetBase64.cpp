/*
 * Converts by packing three bytes into a 24-bit number and cutting it into four 6-bit values, or
 * the reverse. Both directions rest on one alphabet, which encoding indexes and decoding looks up
 * through a table built from it at compile time. The decoder settles form and size first, so its
 * final loop needs no error path.
 */
#include "ovk/preset/PresetBase64.h"

#include <array>
#include <cstdint>

namespace ovk::preset
{
namespace
{
constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps each byte to its 6-bit value, or -1 outside the alphabet. "=" is -1 too, so one placed
// before the padding is refused.
constexpr std::array<std::int8_t, 256> makeValues()
{
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return values;
}
constexpr auto values = makeValues();

int valueOf(char c)
{
    return values[static_cast<unsigned char>(c)];
}
} // namespace

std::string encodeBase64(const std::vector<std::byte>& bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto at = [&](std::size_t n) { return static_cast<std::uint32_t>(bytes[n]); };
    for (; i + 3 <= bytes.size(); i += 3)
    {
        const auto v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        for (const int shift : {18, 12, 6, 0})
            text.push_back(alphabet[(v >> shift) & 63u]);
    }
    // One byte left, 0x4d, gives the values 19 and 16 and so "TQ==".
    if (const auto rest = bytes.size() - i; rest != 0)
    {
        const auto v = (at(i) << 16) | (rest == 2 ? at(i + 1) << 8 : 0u);
        text.push_back(alphabet[(v >> 18) & 63u]);
        text.push_back(alphabet[(v >> 12) & 63u]);
        text.push_back(rest == 2 ? alphabet[(v >> 6) & 63u] : '=');
        text.push_back('=');
    }
    return text;
}

std::optional<std::vector<std::byte>> decodeBase64(std::string_view text, std::size_t largestSize)
{
    const auto length = text.size();
    // The 2 allows for padding: with a limit of 4, eight characters pass here (6 <= 6) and the
    // exact size is checked below.
    if (length == 0 || length % 4 != 0 || length / 4 * 3 > largestSize + 2)
        return std::nullopt;
    const std::size_t padding = (text[length - 1] == '=' ? 1u : 0u) + (text[length - 2] == '=' ? 1u : 0u);
    // Refuses a lone "=" followed by a data character, as in "AB=C".
    if (padding == 1 && text[length - 2] == '=')
        return std::nullopt;
    for (std::size_t i = 0; i < length - padding; ++i)
        if (valueOf(text[i]) < 0)
            return std::nullopt;
    // The last data character may carry no bits beyond the decoded bytes.
    if (padding == 1 && (valueOf(text[length - 2]) & 0x3) != 0)
        return std::nullopt;
    // "TQ==" passes, as Q is 16 with its low four bits clear; "TR==" is refused, as R is 17.
    if (padding == 2 && (valueOf(text[length - 3]) & 0xf) != 0)
        return std::nullopt;
    const auto size = length / 4 * 3 - padding;
    if (size == 0 || size > largestSize)
        return std::nullopt;

    std::vector<std::byte> bytes(size);
    std::size_t out = 0;
    for (std::size_t i = 0; i < length; i += 4)
    {
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k)
            v = (v << 6) | static_cast<std::uint32_t>(text[i + k] == '=' ? 0 : valueOf(text[i + k]));
        // Padding counted as zero bits above; the bound on `out` drops the bytes it would make.
        for (const int shift : {16, 8, 0})
            if (out < size)
                bytes[out++] = static_cast<std::byte>((v >> shift) & 0xffu);
    }
    return bytes;
}
} // namespace ovk::preset

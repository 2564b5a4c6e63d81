#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovk::preset
{
// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string encodeBase64(const std::vector<std::byte>& bytes);

// The bytes of a strictly formed base64 text whose decoded size is 1..`largestSize`: a length that is
// a multiple of 4, only alphabet characters before at most two final "=", no stray bits before the
// padding. The text is checked whole before anything is allocated.
std::optional<std::vector<std::byte>> decodeBase64(std::string_view text, std::size_t largestSize);
} // namespace ovk::preset

#pragma once

#include <cstddef>
#include <optional>

namespace pomwick::state
{
// A blob seen past its session header: the bytes of the sound or pair, and the header's master trim
// when there was a header.
struct SessionView
{
    const void* data = nullptr;
    std::size_t size = 0;
    std::optional<float> masterTrim;
};
} // namespace pomwick::state

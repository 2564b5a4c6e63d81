#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace pomwick::stage
{
// Decodes a PNG with libpng's own reader into a premultiplied ARGB picture; invalid when the data is
// broken or a side is above `sideLimit`. (The JUCE decoder built against the system libpng crashes
// on a chunk with a bad checksum, so it never sees outside files.) Any thread.
juce::Image decodePngStrictly(const void* data, std::size_t size, int sideLimit);
} // namespace pomwick::stage

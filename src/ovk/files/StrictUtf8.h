#pragma once

#include <cstddef>

namespace ovk::files
{
// Strict UTF-8 without zero bytes. JUCE's own check lets overlong forms, encoded surrogate halves and
// so on through, which its strings then read, size and write as other characters than the bytes.
bool isStrictUtf8(const char* data, std::size_t size);
} // namespace ovk::files

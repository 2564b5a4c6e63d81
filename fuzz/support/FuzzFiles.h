#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <fstream>

namespace pomwick::fuzz
{
// Writes the bytes as the file's whole content, an empty file included (JUCE's replaceWithData
// deletes the file for no bytes). False when the file cannot be written.
inline bool writeWhole(const juce::File& file, const void* data, std::size_t size)
{
    std::ofstream out(file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out.flush());
}
} // namespace pomwick::fuzz

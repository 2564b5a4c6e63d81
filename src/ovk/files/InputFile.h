#pragma once

#include "ovk/files/FileResult.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ovk::files
{
// Reads a whole input file of at most `maxBytes`. Only a regular file is read: a FIFO, device or
// folder is refused without waiting on it, and a file larger than the limit without reading it.
struct InputFile
{
    static FileResult read(const juce::File& file, std::int64_t maxBytes, juce::MemoryBlock& into);
};
} // namespace ovk::files

#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace ovk::files
{
// Replaces a file's contents all at once: the bytes go to a new temporary file in the same folder,
// every write, the flush to disk and the close are checked, and only then is the temporary file
// renamed over the target. On any failure the target is untouched and the temporary file removed.
class AtomicFileWriter
{
public:
    AtomicFileWriter() = delete;

    // True when the target now holds exactly these bytes. The target's folder must exist.
    static bool replace(const juce::File& target, const void* data, std::size_t size);
};
} // namespace ovk::files

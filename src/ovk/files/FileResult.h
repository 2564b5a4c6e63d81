#pragma once

#include <juce_core/juce_core.h>

namespace ovk::files
{
// The answer of a file operation: a code and, on failure, one whole sentence for the user.
struct FileResult
{
    enum class Code
    {
        ok,
        notRegular, // the path names a directory, device, FIFO, socket or symbolic link
        cannotOpen, // an input could not be opened
        tooLarge,   // an input is larger than its limit
        readFailed,
        cannotCreate, // the temporary file could not be made in the target's folder
        writeFailed,  // a write, flush or sync failed (disk full, file-size limit, I/O error)
        cannotReplace // the finished file could not be renamed over the target
    };

    Code code = Code::ok;
    juce::String message;

    bool succeeded() const noexcept { return code == Code::ok; }
};
} // namespace ovk::files

#pragma once

#include "ovk/files/FileResult.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace ovk::files
{
// Replaces a file without ever leaving it half written: the bytes go to a new temporary file in the
// target's folder, every write is checked, and only `commit` (after a flush to the disk) renames it
// over the target. Until then, and whenever anything fails, the previous file is untouched and the
// temporary file is removed. Only a regular file, or a path that does not exist yet, is replaced.
//
// Writes may seek back (file formats that patch their header at the end do), so the writer keeps a
// position like a stream. The first failure sticks: later writes do nothing and `commit` reports it.
class AtomicFileWriter
{
public:
    explicit AtomicFileWriter(juce::File target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Writes a whole buffer in one call.
    static FileResult replace(const juce::File& target, const void* data, std::size_t bytes);

    // Whether the target may be replaced: it is a regular file or does not exist (links are not
    // followed). Nothing is created.
    static FileResult checkTarget(const juce::File& target);

    const juce::File& target() const noexcept { return targetFile; }
    const FileResult& status() const noexcept { return state; }

    bool write(const void* data, std::size_t bytes);
    bool seek(std::int64_t position);
    std::int64_t position() const noexcept { return at; }

    // Flushes and closes the temporary file; `commit` calls it when needed. Separate so a caller with
    // several files can finish them all before replacing any.
    FileResult finish();
    // Renames the finished file over the target.
    FileResult commit();
    // Removes the temporary file and leaves the target as it was.
    void discard();

private:
    bool fail(FileResult::Code code, const juce::String& action, int error);

    juce::File targetFile;
    juce::String temporaryPath;
    int descriptor = -1;
    int listed = -1; // the temporary file's slot in TemporaryFiles
    std::int64_t at = 0;
    bool finished = false;
    bool committed = false;
    FileResult state;
};
} // namespace ovk::files

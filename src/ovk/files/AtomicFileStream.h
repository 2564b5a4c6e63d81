#pragma once

#include "ovk/files/AtomicFileWriter.h"

#include <juce_core/juce_core.h>

namespace ovk::files
{
// A JUCE output stream over an atomic writer, for JUCE's writers (audio formats, XML, JSON). It does
// not own the writer, so the caller commits after the JUCE writer that owns the stream is gone.
class AtomicFileStream : public juce::OutputStream
{
public:
    explicit AtomicFileStream(AtomicFileWriter& writer) : file(writer) {}

    void flush() override {}
    bool setPosition(juce::int64 newPosition) override { return file.seek(newPosition); }
    juce::int64 getPosition() override { return file.position(); }
    bool write(const void* data, size_t bytes) override { return file.write(data, bytes); }

private:
    AtomicFileWriter& file;
};
} // namespace ovk::files

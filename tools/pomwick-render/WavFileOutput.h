#pragma once

#include "ovk/files/AtomicFileStream.h"
#include "ovk/files/AtomicFileWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace pomwick::render
{
// A 32-bit float WAV file written block by block (memory does not grow with its length) through
// an atomic writer: the target changes only at `commit`, and only when every write succeeded.
class WavFileOutput
{
public:
    WavFileOutput(const juce::File& target, double sampleRate, int channels);
    ~WavFileOutput();

    const ovk::files::FileResult& status() const noexcept { return file.status(); }
    bool write(const juce::AudioBuffer<float>& audio, int frames);
    // Completes the header and flushes; then `commit` replaces the target.
    ovk::files::FileResult finish();
    ovk::files::FileResult commit();

private:
    ovk::files::AtomicFileWriter file;
    std::unique_ptr<juce::AudioFormatWriter> writer;
};
} // namespace pomwick::render

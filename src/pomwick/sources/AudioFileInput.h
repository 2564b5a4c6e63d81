#pragma once

#include "pomwick/sources/Source.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace pomwick::audiofile
{
// The answer of `prepare`: code 0 with the source, or a code of `control::Result` with one sentence.
struct Prepared
{
    int code = 0;
    juce::String message;
    std::shared_ptr<const Source> source;
};

// The sentence of a preparation that failed (also when the work around it fails).
inline constexpr const char* preparingFailedMessage =
    "Preparing failed. Try another WAV or AIFF sound up to 30 seconds.";

// Decodes a WAV or AIFF file of up to 30 seconds (one or two channels, 8 to 192 kHz), converts it
// to 48 kHz, scales it down when it is louder than full scale, builds its mip levels and names it
// after the file. Never throws: every refusal, running out of memory included, is a code and a
// sentence. Only a regular file is opened (a FIFO or device is refused without waiting on it).
Prepared prepare(const juce::File& file);

// The same from a stream of the file's bytes, `fileName` giving its extension and its name.
Prepared prepare(std::unique_ptr<juce::InputStream> stream, const juce::String& fileName);
} // namespace pomwick::audiofile

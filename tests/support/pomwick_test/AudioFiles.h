#pragma once

// Audio files written by the tests with JUCE's own writers, so no fixture comes from elsewhere.

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace pomwick::test
{
struct AudioFileSpec
{
    enum class Format
    {
        wav,
        aiff
    };
    Format format = Format::wav;
    double rate = 48000.0;
    int channels = 1;
    int bits = 16;
    bool floatingPoint = false; // 32-bit float (WAV only)
    juce::int64 frames = 4800;
    // The sample of channel c at frame i; a quiet 440 Hz sine by default.
    std::function<float(int c, juce::int64 i)> sample;
};

inline float sineSample(double hz, double rate, juce::int64 i, float amplitude)
{
    return amplitude *
           static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
}

// Writes the file in chunks of 65,536 frames; false when JUCE's writer refuses the format.
inline bool writeAudioFile(juce::OutputStream* stream, const AudioFileSpec& spec)
{
    std::unique_ptr<juce::AudioFormat> format;
    if (spec.format == AudioFileSpec::Format::wav)
        format = std::make_unique<juce::WavAudioFormat>();
    else
        format = std::make_unique<juce::AiffAudioFormat>();
    std::unique_ptr<juce::AudioFormatWriter> writer(format->createWriterFor(
        stream, spec.rate, static_cast<unsigned>(spec.channels), spec.floatingPoint ? 32 : spec.bits, {}, 0));
    if (writer == nullptr)
    {
        delete stream;
        return false;
    }
    const auto value = spec.sample ? spec.sample : [&spec](int, juce::int64 i) {
        return sineSample(440.0, spec.rate, i, 0.25f);
    };
    juce::AudioBuffer<float> block(spec.channels, 65536);
    for (juce::int64 at = 0; at < spec.frames; at += block.getNumSamples())
    {
        const int n = static_cast<int>(std::min<juce::int64>(block.getNumSamples(), spec.frames - at));
        for (int c = 0; c < spec.channels; ++c)
            for (int i = 0; i < n; ++i)
                block.setSample(c, i, value(c, at + i));
        if (!writer->writeFromAudioSampleBuffer(block, 0, n))
            return false;
    }
    return true;
}

inline bool writeAudioFile(const juce::File& file, const AudioFileSpec& spec)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    return stream != nullptr && writeAudioFile(stream.release(), spec);
}

inline juce::MemoryBlock audioFileBytes(const AudioFileSpec& spec)
{
    juce::MemoryBlock bytes;
    writeAudioFile(new juce::MemoryOutputStream(bytes, false), spec);
    return bytes;
}
} // namespace pomwick::test

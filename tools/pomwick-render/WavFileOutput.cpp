#include "WavFileOutput.h"

namespace pomwick::render
{
WavFileOutput::WavFileOutput(const juce::File& target, double sampleRate, int channels) : file(target)
{
    if (!file.status().succeeded())
        return;
    // The JUCE writer owns (and deletes) the stream, which only borrows the atomic writer.
    auto stream = std::make_unique<ovk::files::AtomicFileStream>(file);
    juce::WavAudioFormat wav;
    writer.reset(wav.createWriterFor(stream.get(), sampleRate, static_cast<unsigned>(channels), 32, {}, 0));
    if (writer != nullptr)
        stream.release();
    else
        file.discard();
}

WavFileOutput::~WavFileOutput() = default;

bool WavFileOutput::write(const juce::AudioBuffer<float>& audio, int frames)
{
    return writer != nullptr && writer->writeFromAudioSampleBuffer(audio, 0, frames) &&
           file.status().succeeded();
}

ovk::files::FileResult WavFileOutput::finish()
{
    writer.reset(); // writes the final header
    return file.finish();
}

ovk::files::FileResult WavFileOutput::commit()
{
    finish();
    return file.commit();
}
} // namespace pomwick::render

#include "pomwick/sources/AudioFileInput.h"

#include "pomwick/model/Result.h"
#include "pomwick/sources/AiffHeader.h"
#include "pomwick/sources/DeadlineInputStream.h"
#include "pomwick/sources/Resample48k.h"
#include "pomwick/sources/SkippedChunksInputStream.h"
#include "pomwick/sources/WavHeader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace pomwick::audiofile
{
namespace
{
using control::Result;

constexpr const char* chooseMessage = "Choose a WAV or AIFF sound, up to 30 seconds.";
constexpr const char* unreadableMessage = "Could not read that sound. Try a mono or stereo WAV or AIFF.";
constexpr const char* tooLongMessage = "That sound is longer than 30 seconds. Trim it and try again.";
constexpr const char* readFailedMessage = "Reading failed. Check that the sound is available and try again.";
constexpr const char* preparingMessage = preparingFailedMessage;
constexpr const char* invalidMessage =
    "The sound contains invalid samples. Export a clean WAV and try again.";
constexpr std::size_t nameLength = 80;
// The longest JUCE's reader may spend on a file before the import gives up on it. Reading
// the largest file taken (30 s of stereo 32-bit samples at 192 kHz, 46 MB) takes about 40 ms in a
// Release build and its whole import about 1.8 s, so a file that still reaches an endless loop in
// the reader ends its import within a few times the longest import.
constexpr auto longestRead = std::chrono::seconds(10);

Prepared refuse(int code, const char* message)
{
    return {code, message, nullptr};
}

bool acceptedExtension(const juce::String& fileName)
{
    const auto extension =
        juce::File::createFileWithoutCheckingPath("/" + fileName).getFileExtension().toLowerCase();
    return extension == ".wav" || extension == ".aif" || extension == ".aiff";
}

// The stream's first four bytes; the position stays.
std::string magicOf(juce::InputStream& in)
{
    const auto at = in.getPosition();
    char id[4] = {};
    const auto read = in.read(id, 4);
    if (!in.setPosition(at) || read != 4)
        return {};
    return std::string(id, 4);
}

Prepared decode(std::unique_ptr<juce::InputStream> stream, const juce::String& fileName)
{
    if (stream == nullptr)
        return refuse(Result::unavailable, unreadableMessage);
    const auto streamBytes = stream->getTotalLength();
    const auto start = stream->getPosition();
    // The header is checked whole before JUCE's reader sees it.
    const auto magic = magicOf(*stream);
    std::optional<AiffHeader> aiff;
    std::optional<WavHeader> wav;
    std::unique_ptr<juce::AudioFormat> format;
    if (magic == "FORM" && (aiff = readAiffHeader(*stream)))
        format = std::make_unique<juce::AiffAudioFormat>();
    else if ((magic == "RIFF" || magic == "RF64") && (wav = readWavHeader(*stream)))
        format = std::make_unique<juce::WavAudioFormat>();
    if (format == nullptr || !stream->setPosition(start))
        return refuse(Result::unavailable, unreadableMessage);
    // The metadata chunks JUCE's reader cannot read safely are skipped: the import uses none of them.
    auto skipped = wav ? std::move(wav->xmlChunkIds) : std::move(aiff->skippedChunkIds);
    if (!skipped.empty())
        stream = std::make_unique<SkippedChunksInputStream>(std::move(stream), std::move(skipped));

    // From here JUCE's reader owns the stream, and deletes it when it refuses the file or when the
    // deadline ends its work.
    auto* bounded = new DeadlineInputStream(std::move(stream));
    bounded->arm(DeadlineInputStream::Clock::now() + longestRead);
    const std::unique_ptr<juce::AudioFormatReader> reader(format->createReaderFor(bounded, true));
    if (reader == nullptr)
        return refuse(Result::unavailable, unreadableMessage);
    const double rate = reader->sampleRate;
    const auto channels = static_cast<int>(reader->numChannels);
    const auto length = reader->lengthInSamples;
    if (!std::isfinite(rate) || rate < 8000.0 || rate > 192000.0 || channels < 1 || channels > 2 ||
        length <= 1)
        return refuse(Result::unavailable, unreadableMessage);
    // JUCE's reader must have read the header that was checked (its rate is the whole number below).
    if (aiff && (channels != aiff->channels || static_cast<int>(reader->bitsPerSample) != aiff->bits ||
                 length != aiff->frames || std::abs(rate - aiff->sampleRate) >= 1.0))
        return refuse(Result::unavailable, unreadableMessage);
    // A header that promises more audio than the file holds (a data chunk longer than the file, a
    // 4 GB size field) would be read as silence: the file is damaged.
    const auto bytesPerFrame =
        static_cast<juce::int64>(channels) * std::max(1, static_cast<int>(reader->bitsPerSample) / 8);
    if (streamBytes >= 0 && length > streamBytes / bytesPerFrame)
        return refuse(Result::unavailable, unreadableMessage);
    if (static_cast<double>(length) / rate > 30.0)
        return refuse(Result::tooLong, tooLongMessage);

    const auto frames = static_cast<int>(length); // at most 30 s at 192 kHz
    juce::AudioBuffer<float> audio(channels, frames + 64);
    audio.clear();
    if (!reader->read(&audio, 0, frames, 0, true, true))
        return refuse(Result::failed, readFailedMessage);

    Source source;
    std::vector<float>* outputs[2] = {&source.left, &source.right};
    for (int c = 0; c < channels; ++c)
    {
        // Only the frames read: the padding after them is not part of the sound.
        if (!resample48k({audio.getReadPointer(c), static_cast<std::size_t>(frames)}, rate, *outputs[c]))
            return refuse(Result::unavailable, preparingMessage);
        for (const float v : *outputs[c])
            if (!std::isfinite(v))
                return refuse(Result::unavailable, invalidMessage);
    }

    float peak = 1.0f;
    for (const auto* channel : {&source.left, &source.right})
        for (const float v : *channel)
            peak = std::max(peak, std::abs(v));
    if (peak > 1.0f)
        for (auto* channel : {&source.left, &source.right})
            for (float& v : *channel)
                v /= peak;

    auto name = juce::File::createFileWithoutCheckingPath("/" + fileName).getFileNameWithoutExtension();
    if (static_cast<std::size_t>(name.length()) > nameLength)
        name = name.substring(0, static_cast<int>(nameLength));
    source.name = name.toStdString();
    source.objectIndex = -1;
    source.sampleRate = 48000.0;
    prepareSource(source);
    return {Result::success, {}, std::make_shared<const Source>(std::move(source))};
}
} // namespace

Prepared prepare(std::unique_ptr<juce::InputStream> stream, const juce::String& fileName)
{
    if (!acceptedExtension(fileName))
        return refuse(Result::refused, chooseMessage);
    try
    {
        return decode(std::move(stream), fileName);
    }
    catch (const std::bad_alloc&)
    {
        return refuse(Result::unavailable, preparingMessage);
    }
    catch (const DeadlineInputStream::Expired&)
    {
        return refuse(Result::failed, readFailedMessage);
    }
}

Prepared prepare(const juce::File& file)
{
    if (!acceptedExtension(file.getFileName()))
        return refuse(Result::refused, chooseMessage);
    // Only a regular file: opening a FIFO would wait for a writer, a device could never end.
    struct stat info
    {
    };
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISREG(info.st_mode))
        return refuse(Result::unavailable, unreadableMessage);
    auto stream = std::make_unique<juce::FileInputStream>(file);
    if (!stream->openedOk())
        return refuse(Result::unavailable, unreadableMessage);
    return prepare(std::move(stream), file.getFileName());
}
} // namespace pomwick::audiofile

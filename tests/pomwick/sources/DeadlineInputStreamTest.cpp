#include "pomwick/sources/DeadlineInputStream.h"
#include "pomwick_test/TimeLimit.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

using pomwick::audiofile::DeadlineInputStream;

namespace
{
std::unique_ptr<DeadlineInputStream> streamOver(const juce::MemoryBlock& bytes)
{
    return std::make_unique<DeadlineInputStream>(std::make_unique<juce::MemoryInputStream>(bytes, true));
}
} // namespace

TEST(DeadlineInputStream, PassesEverythingOnUntilItsDeadline)
{
    const juce::MemoryBlock bytes("abcdef", 6);
    auto stream = streamOver(bytes);
    char read[4] = {};
    EXPECT_EQ(stream->getTotalLength(), 6);
    EXPECT_TRUE(stream->setPosition(2));
    EXPECT_EQ(stream->read(read, 3), 3);
    EXPECT_EQ(std::string(read), "cde");
    EXPECT_EQ(stream->getPosition(), 5);
    EXPECT_FALSE(stream->isExhausted());

    stream->arm(DeadlineInputStream::Clock::now() + std::chrono::hours(1));
    EXPECT_EQ(stream->read(read, 1), 1);
    stream->arm(DeadlineInputStream::Clock::now());
    EXPECT_THROW(stream->read(read, 1), DeadlineInputStream::Expired);
    EXPECT_THROW(stream->setPosition(0), DeadlineInputStream::Expired);
    EXPECT_THROW(stream->getPosition(), DeadlineInputStream::Expired);
    EXPECT_THROW(stream->isExhausted(), DeadlineInputStream::Expired);
    EXPECT_THROW(stream->getTotalLength(), DeadlineInputStream::Expired);
}

// A header JUCE 7's AIFF reader accepts but cannot read: a bit depth of 0x8010, taken for about four
// billion bits, makes a frame wider than its copy buffer, so its read loop copies no frame and never
// ends (the sound data chunk claims 1 GiB, so that two such frames fit in it). Over the stream the
// loop ends at the deadline.
TEST(DeadlineInputStream, EndsJuceReadersEndlessLoop)
{
    const auto* header = "FORM\0\0\0\x2e"
                         "AIFFCOMM\0\0\0\x12\0\x01\0\0\0\x04\x80\x10\x40\x0e\xbb\x80\0\0\0\0\0\0"
                         "SSND\x40\0\0\0\0\0\0\0\0\0\0\0";
    const juce::MemoryBlock bytes(header, 54);
    const auto ended = pomwick::test::withinTime<bool>(
        std::chrono::seconds(20),
        [bytes]
        {
            auto stream = streamOver(bytes);
            auto& deadline = *stream;
            juce::AiffAudioFormat aiff;
            const std::unique_ptr<juce::AudioFormatReader> reader(
                aiff.createReaderFor(stream.release(), true));
            if (reader == nullptr)
                return false;
            juce::AudioBuffer<float> audio(1, 4);
            deadline.arm(DeadlineInputStream::Clock::now() + std::chrono::milliseconds(50));
            try
            {
                reader->read(&audio, 0, 4, 0, true, true);
            }
            catch (const DeadlineInputStream::Expired&)
            {
                return true;
            }
            return false;
        });
    ASSERT_TRUE(ended.has_value()) << "The read did not end at the deadline.";
    EXPECT_TRUE(*ended) << "JUCE's reader refused the header or read it.";
}

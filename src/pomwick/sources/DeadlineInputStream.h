#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <memory>

namespace pomwick::audiofile
{
// A stream that passes every call on to the stream it owns until its deadline has passed, and then
// throws `Expired` from the next read, seek or query. It bounds the time a third-party decoder can
// spend on a file: a decoder that loops without end still asks its stream for bytes, and an
// exception is the only way out of a loop in code that is not ours. The owner catches it where the
// decoder was called and turns it into a failure. No deadline is set until `arm` is called. A JUCE
// reader whose construction throws deletes its stream as it unwinds, so the reader must be its only
// owner (a format's createReaderFor with deleteStreamIfOpeningFails, not AudioFormatManager's, whose
// own pointer would delete it again).
class DeadlineInputStream final : public juce::InputStream
{
public:
    struct Expired
    {
    };
    using Clock = std::chrono::steady_clock;

    explicit DeadlineInputStream(std::unique_ptr<juce::InputStream> source);

    void arm(Clock::time_point deadline);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read(void* destination, int size) override;
    juce::int64 getPosition() override;
    bool setPosition(juce::int64 position) override;

private:
    void check() const;

    std::unique_ptr<juce::InputStream> source;
    Clock::time_point deadline = Clock::time_point::max();
};
} // namespace pomwick::audiofile

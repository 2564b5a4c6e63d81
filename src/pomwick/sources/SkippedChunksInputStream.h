#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace pomwick::audiofile
{
// Reads another stream as it is, except that the four-byte chunk ids at the given positions read as
// "JUNK": a RIFF reader then skips those chunks unread.
class SkippedChunksInputStream final : public juce::InputStream
{
public:
    SkippedChunksInputStream(std::unique_ptr<juce::InputStream> source, std::vector<juce::int64> idPositions);

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition(juce::int64 position) override { return source->setPosition(position); }
    int read(void* destination, int bytes) override;

private:
    std::unique_ptr<juce::InputStream> source;
    std::vector<juce::int64> idPositions;
};
} // namespace pomwick::audiofile

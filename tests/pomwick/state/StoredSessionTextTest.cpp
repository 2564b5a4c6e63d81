#include "pomwick/state/StoredSessionText.h"

#include "pomwick/state/StoredSound.h"

#include <gtest/gtest.h>

using pomwick::state::StoredSessionText;

TEST(StoredSessionText, TheByteCountIsCheckedAgainstTheTextAndTheLimitBeforeAnyDecoding)
{
    juce::MemoryBlock bytes;
    for (int i = 0; i < 1000; ++i)
        bytes.append(&i, 1);
    const auto good = bytes.toBase64Encoding();
    const auto characters = good.fromFirstOccurrenceOf(".", false, false);

    // Largest accepted: a text JUCE wrote for a block at the state blob's limit.
    juce::MemoryBlock largest(pomwick::state::maximumBlobSize, true);
    const auto atLimit = largest.toBase64Encoding();
    juce::MemoryBlock overLimit(pomwick::state::maximumBlobSize + 1, true);

    const std::pair<juce::String, bool> cases[] = {
        {"", true},
        {good, true},
        {atLimit, true},
        {overLimit.toBase64Encoding(), false},
        {"-1.AAAA", false},             // JUCE asks for all of memory
        {"2147483647.AAAA", false},     // 2 GB for four characters
        {"99999999999999.AAAA", false}, // overflows to 276 MB
        {"+1000." + characters, false},
        {" 1000." + characters, false},
        {"99:." + characters, false}, // ':' would count as a digit worth ten
        {"0.", false},
        {"1000", false},
        {"." + characters, false},
        {"1000." + characters.dropLastCharacters(1), false}, // cut
        {"1000." + characters + "A", false},
        {"1000." + characters.replaceSection(10, 1, "/"), false}, // not JUCE's alphabet
    };
    for (const auto& [text, whole] : cases)
        EXPECT_EQ(StoredSessionText::isWhole(text), whole) << text.substring(0, 40);
}

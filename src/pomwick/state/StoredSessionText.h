#pragma once

#include <juce_core/juce_core.h>

namespace pomwick::state
{
// A session kept as text, as the standalone application's settings keep it: JUCE's "SIZE.DATA" form
// of a memory block (the byte count, a dot, then six bits to a character). The byte count is checked
// against the characters that follow it and against the state blob's limit before anything is
// allocated: JUCE's decoder trusts it, so "-1.A" would ask for all of memory.
struct StoredSessionText
{
    // True when the text is empty or of that form, whole, and at most the blob limit long.
    static bool isWhole(const juce::String& text);
};
} // namespace pomwick::state

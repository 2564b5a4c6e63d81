#pragma once

#include <juce_core/juce_core.h>

namespace ovk::json
{
// JSON reading for outside files. JUCE's reader recurses once per nested array or object, so a
// hostile text of a few kilobytes of brackets would exhaust the stack; this reader refuses any
// text nested deeper than the limit before JUCE sees it.
class BoundedJson
{
public:
    static constexpr int defaultDepth = 32;

    // Nesting depth of arrays and objects, ignoring brackets inside strings.
    static int nestingDepth(const juce::String& text);

    // JUCE's reader gathers the digits of a number before its point in a 64-bit integer, which
    // overflows past 18 of them, and those of an exponent in an int, which overflows past 9: such
    // texts are refused.
    static constexpr int longestWholeNumber = 18;
    static constexpr int longestExponent = 9;
    static bool hasOverlongNumber(const juce::String& text);

    // JUCE's reader takes the character after a minus (and any spaces) for a digit without looking
    // at it, so "-x" followed by 18 digits overflows it too: a minus outside strings must come
    // before a digit.
    static bool hasMinusWithoutDigit(const juce::String& text);

    // JUCE's reader compares the old and the new value of a repeated member. Only arrays are compared
    // element by element, loosely: a number against a string reads the string as a number, and an
    // exponent of more than 9 digits there (written plainly or with escapes such as \u0031) overflows
    // the same int. True for such a string in an array. A member's own string value is compared with
    // strings only, so it may hold any text (a generated id such as "...-3e2189994734" included);
    // long whole numbers in strings are read safely anywhere.
    static bool hasOverlongExponentInString(const juce::String& text);

    // True and the parsed value when the text is valid JSON nested at most `maximumDepth` deep.
    static bool parse(const juce::String& text, juce::var& result, int maximumDepth = defaultDepth);

    // The same for raw bytes, which must also be valid UTF-8: JUCE's strings step over a broken
    // sequence by its lead byte alone, past the end of the text.
    static bool parse(const void* data, std::size_t size, juce::var& result, int maximumDepth = defaultDepth);
};
} // namespace ovk::json

#include "ovk/json/BoundedJson.h"

#include "ovk/json/DigitRuns.h"

#include <cstring>
#include <limits>
#include <vector>

namespace ovk::json
{
namespace
{
// Calls `visit(c, p)` for every character c (at p) outside strings, which JUCE's reader takes in
// double or single quotes; stops when `visit` returns false.
template<typename Visit>
void outsideStrings(const juce::String& text, Visit&& visit)
{
    juce::juce_wchar quote = 0;
    bool escaped = false;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const juce::juce_wchar c = *p;
        if (quote != 0)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (!visit(c, p))
            return;
    }
}
} // namespace

int BoundedJson::nestingDepth(const juce::String& text)
{
    int depth = 0;
    int deepest = 0;
    outsideStrings(text,
                   [&](juce::juce_wchar c, juce::CharPointer_UTF8)
                   {
                       if (c == '[' || c == '{')
                           deepest = juce::jmax(deepest, ++depth);
                       else if (c == ']' || c == '}')
                           --depth;
                       return true;
                   });
    return deepest;
}

bool BoundedJson::hasOverlongNumber(const juce::String& text)
{
    // Digits inside strings count too: a text whose strings hide a number from this scan could
    // still reach the reader's number path.
    DigitRuns runs;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        runs.take(*p);
        if (runs.inExponent() ? runs.length() > longestExponent
                              : !runs.afterAPoint() && runs.length() > longestWholeNumber)
            return true;
    }
    return false;
}

bool BoundedJson::hasMinusWithoutDigit(const juce::String& text)
{
    bool found = false;
    outsideStrings(text,
                   [&found](juce::juce_wchar c, juce::CharPointer_UTF8 p)
                   {
                       if (c != '-')
                           return true;
                       auto next = p + 1;
                       while (juce::CharacterFunctions::isWhitespace(*next))
                           ++next;
                       found = !juce::CharacterFunctions::isDigit(*next);
                       return !found;
                   });
    return found;
}

bool BoundedJson::hasOverlongExponentInString(const juce::String& text)
{
    // The containers open around the current place, innermost last: true for an array.
    std::vector<bool> arrays;
    juce::juce_wchar quote = 0;
    bool element = false; // the open string is an element of an array
    DigitRuns runs;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        juce::juce_wchar c = *p;
        if (quote == 0)
        {
            if (c == '"' || c == '\'')
            {
                quote = c;
                element = !arrays.empty() && arrays.back();
                runs.reset();
            }
            else if (c == '[' || c == '{')
                arrays.push_back(c == '[');
            else if ((c == ']' || c == '}') && !arrays.empty())
                arrays.pop_back();
            continue;
        }
        if (c == quote)
        {
            quote = 0;
            continue;
        }
        if (c == '\\')
        {
            // The character the reader makes of an escape: \uXXXX is a code, \a..\t controls, and
            // any other escaped character stands for itself.
            if ((++p).isEmpty())
                return false;
            c = *p;
            if (c == 'u')
            {
                c = 0;
                for (int i = 0; i < 4; ++i)
                {
                    if ((++p).isEmpty())
                        return false;
                    const int digit = juce::CharacterFunctions::getHexDigitValue(*p);
                    if (digit < 0)
                        return false; // the reader refuses the text
                    c = (c << 4) | static_cast<juce::juce_wchar>(digit);
                }
            }
            else if (c == 'a' || c == 'b' || c == 'f' || c == 'n' || c == 'r' || c == 't')
                c = '\n'; // a control character, which matters here only as no digit
        }
        if (!element)
            continue;
        runs.take(c);
        if (runs.inExponent() && runs.length() > longestExponent)
            return true;
    }
    return false;
}

bool BoundedJson::parse(const juce::String& text, juce::var& result, int maximumDepth)
{
    if (nestingDepth(text) > maximumDepth || hasOverlongNumber(text) || hasMinusWithoutDigit(text) ||
        hasOverlongExponentInString(text))
        return false;
    juce::var parsed;
    if (juce::JSON::parse(text, parsed).failed())
        return false;
    result = std::move(parsed);
    return true;
}

bool BoundedJson::parse(const void* data, std::size_t size, juce::var& result, int maximumDepth)
{
    const auto* bytes = static_cast<const char*>(data);
    // A zero byte would end the text for the checks above but not for JUCE's reader, which steps
    // over it.
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        std::memchr(bytes, 0, size) != nullptr ||
        !juce::CharPointer_UTF8::isValidString(bytes, static_cast<int>(size)))
        return false;
    return parse(juce::String::fromUTF8(bytes, static_cast<int>(size)), result, maximumDepth);
}
} // namespace ovk::json

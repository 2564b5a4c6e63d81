#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace ovk::files
{
// XML read with a bounded nesting depth. JUCE's reader recurses once per nested element, so a file
// nested a few ten thousand levels deep overflows the stack; such a text is refused before it is
// parsed. The check is strict about the markup it lets through: elements with quoted attributes,
// comments, CDATA and processing instructions only (no document type, whose entities the reader
// would expand). Anything else, or anything nested deeper than the limit, is refused.
struct BoundedXml
{
    static constexpr int defaultDepth = 64;

    // The deepest nesting of elements, or -1 when the markup is not of the strict form above.
    static int nestingDepth(const char* text, std::size_t size);

    // The document element when the text is of the strict form, nested at most `maximumDepth` deep
    // and well formed; else nothing.
    static std::unique_ptr<juce::XmlElement> parse(const juce::String& text, int maximumDepth = defaultDepth);
};
} // namespace ovk::files

/*
 * Measures how deeply XML elements nest before handing the text to JUCE's recursive parser. The
 * scan is a flat loop with a depth counter, so its own stack use does not grow with the nesting.
 * It checks the form of the markup only as far as counting needs, and parse builds the document
 * only when the depth is within the limit.
 */
#include "ovk/files/BoundedXml.h"

#include <string_view>

namespace ovk::files
{
namespace
{
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A character that may not appear in an element or attribute name.
bool endsName(char c)
{
    return isSpace(c) || c == '=' || c == '>' || c == '/' || c == '<' || c == '"' || c == '\'';
}

// Walks the markup of a text, element by element.
class DepthScan
{
public:
    explicit DepthScan(std::string_view t) : text(t) {}

    // For "<a><b/></a>" the depth goes 1, 2, 1, 0 and the result is 2. Text without elements gives
    // 0, and an element left open gives -1.
    int run()
    {
        while (at < text.size())
        {
            if (text[at] != '<')
            {
                ++at;
                continue;
            }
            if (!markup())
                return -1;
        }
        return depth == 0 ? deepest : -1;
    }

private:
    bool startsWith(std::string_view prefix) const { return text.substr(at, prefix.size()) == prefix; }

    // Moves past the next `end`; false when the text ends first.
    bool skipPast(std::string_view end)
    {
        const auto found = text.find(end, at);
        if (found == std::string_view::npos)
            return false;
        at = found + end.size();
        return true;
    }

    void skipSpace()
    {
        while (at < text.size() && isSpace(text[at]))
            ++at;
    }

    // Reads a name; false when there is none.
    bool name()
    {
        const auto start = at;
        while (at < text.size() && !endsName(text[at]))
            ++at;
        return at > start;
    }

    // At a '<'.
    bool markup()
    {
        if (startsWith("<?"))
            return skipPast("?>");
        // Comments and CDATA must be tested before the general "<!" case, which would refuse them.
        // They are skipped whole, so a '<' inside them does not count.
        if (startsWith("<!--"))
            return skipPast("-->");
        if (startsWith("<![CDATA["))
            return skipPast("]]>");
        if (startsWith("<!"))
            return false; // a document type: its entities are not read
        if (startsWith("</"))
        {
            at += 2;
            if (!name())
                return false;
            skipSpace();
            // A closing tag with nothing open is refused, which keeps the depth from going
            // negative. Names are not compared with the opening tag here.
            if (at >= text.size() || text[at] != '>' || depth == 0)
                return false;
            ++at;
            --depth;
            return true;
        }
        ++at;
        if (!name())
            return false;
        // Counted before the attributes are read, so a self-closing element also adds to the
        // deepest level before "/>" takes it back.
        deepest = std::max(deepest, ++depth);
        for (;;)
        {
            skipSpace();
            if (at >= text.size())
                return false;
            if (text[at] == '>')
            {
                ++at;
                return true;
            }
            if (startsWith("/>"))
            {
                at += 2;
                --depth;
                return true;
            }
            // A stray '/' or quote ends up here and is refused, because neither can start a name.
            if (!name())
                return false;
            skipSpace();
            if (at >= text.size() || text[at] != '=')
                return false;
            ++at;
            skipSpace();
            if (at >= text.size() || (text[at] != '"' && text[at] != '\''))
                return false;
            // The zero terminator lets the single character convert to a string_view. Searching
            // for the same quote skips a '>' or the other quote inside the value.
            const char quote[] = {text[at], 0};
            ++at;
            if (!skipPast(quote))
                return false;
        }
    }

    std::string_view text;
    std::size_t at = 0;
    int depth = 0;
    int deepest = 0;
};
} // namespace

int BoundedXml::nestingDepth(const char* text, std::size_t size)
{
    return DepthScan({text, size}).run();
}

std::unique_ptr<juce::XmlElement> BoundedXml::parse(const juce::String& text, int maximumDepth)
{
    const auto* utf8 = text.toRawUTF8();
    const auto depth = nestingDepth(utf8, text.getNumBytesAsUTF8());
    // Below 1 covers both refused markup (-1) and text that has no element (0).
    if (depth < 1 || depth > maximumDepth)
        return nullptr;
    juce::XmlDocument document(text);
    return document.getDocumentElement();
}
} // namespace ovk::files

/*
 * Accepts or refuses a stored session text by its shape alone, comparing the claimed byte count
 * with the number of characters after the first dot without decoding them.
 */
#include "pomwick/state/StoredSessionText.h"

#include "pomwick/state/StoredSound.h"

#include <string_view>

namespace pomwick::state
{
namespace
{
// JUCE's alphabet for this form (not standard Base64).
constexpr std::string_view alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
constexpr std::size_t longestCount = 8; // digits of maximumBlobSize
} // namespace

bool StoredSessionText::isWhole(const juce::String& text)
{
    if (text.isEmpty())
        return true;
    const std::string_view bytes(text.toRawUTF8(), text.getNumBytesAsUTF8());
    const auto dot = bytes.find('.');
    // A count of at most 8 digits stays below 100,000,000, so the sum below cannot overflow.
    if (dot == 0 || dot == std::string_view::npos || dot > longestCount)
        return false;
    std::size_t size = 0;
    for (const char c : bytes.substr(0, dot))
    {
        if (c < '0' || c > '9')
            return false;
        size = size * 10 + static_cast<std::size_t>(c - '0');
    }
    if (size == 0 || size > maximumBlobSize)
        return false;
    const auto characters = bytes.substr(dot + 1);
    // The division rounds up to whole characters: 1 byte needs 2, 3 bytes need exactly 4.
    return characters.size() == (size * 8 + 5) / 6 &&
           characters.find_first_not_of(alphabet) == std::string_view::npos;
}
} // namespace pomwick::state

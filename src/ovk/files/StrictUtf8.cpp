/*
 * Walks the text character by character, from a lead byte over its continuation bytes, and stops
 * at the first fault. An empty text passes.
 */
#include "ovk/files/StrictUtf8.h"

namespace ovk::files
{
bool isStrictUtf8(const char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size;)
    {
        const auto lead = static_cast<unsigned char>(data[i]);
        if (lead == 0)
            return false;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        char32_t c = 0, least = 0;
        if ((lead & 0xe0) == 0xc0)
            extra = 1, c = lead & 0x1f, least = 0x80;
        else if ((lead & 0xf0) == 0xe0)
            extra = 2, c = lead & 0x0f, least = 0x800;
        else if ((lead & 0xf8) == 0xf0)
            extra = 3, c = lead & 0x07, least = 0x10000;
        else
            return false;
        // Keeps the loop below inside the text: a three-byte lead with two bytes left has extra 2,
        // and is refused.
        if (extra >= size - i)
            return false;
        for (std::size_t k = 1; k <= extra; ++k)
        {
            const auto next = static_cast<unsigned char>(data[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3f);
        }
        // Bytes c0 80 decode to 0, under the least of 0x80, and ed a0 80 to the surrogate 0xd800;
        // both are refused.
        if (c < least || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}
} // namespace ovk::files

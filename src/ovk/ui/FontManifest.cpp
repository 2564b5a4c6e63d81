/*
 * Looks up the fonts and licence texts built into the program by small integer ids. A role gives a
 * face id, and the id gives a pointer and byte count that refer straight into the embedded data,
 * so nothing is copied or allocated here. An unknown id or index gives a null pointer and size 0.
 */
#include "ovk/ui/FontManifest.h"

#include "FontBinaryData.h"

namespace ov
{
std::pair<const void*, std::size_t> getFontBlob(FontId id)
{
    switch (id)
    {
    case 0:
    case 6:
        return {FontBinaryData::JetBrainsMonoRegular_ttf,
                static_cast<std::size_t>(FontBinaryData::JetBrainsMonoRegular_ttfSize)};
    case 1:
    case 2:
    case 3:
    case 7:
        return {FontBinaryData::JetBrainsMonoMedium_ttf,
                static_cast<std::size_t>(FontBinaryData::JetBrainsMonoMedium_ttfSize)};
    case 4:
        return {FontBinaryData::InterRegular_otf,
                static_cast<std::size_t>(FontBinaryData::InterRegular_otfSize)};
    case 5:
        return {FontBinaryData::InterSemiBold_otf,
                static_cast<std::size_t>(FontBinaryData::InterSemiBold_otfSize)};
    default:
        return {nullptr, 0};
    }
}

FontId defaultFontForRole(FontRole role)
{
    switch (role)
    {
    case FontRole::mono:
        return 6;
    case FontRole::title:
        return 5;
    default:
        return 4;
    }
}

int fontLicenceCount()
{
    // Must grow together with the cases of fontLicenceText, which accepts the indices 0 and 1.
    return 2;
}

std::pair<const char*, std::size_t> fontLicenceText(int index)
{
    switch (index)
    {
    case 0:
        return {FontBinaryData::InterLicence_txt,
                static_cast<std::size_t>(FontBinaryData::InterLicence_txtSize)};
    case 1:
        return {FontBinaryData::JetBrainsMonoLicence_txt,
                static_cast<std::size_t>(FontBinaryData::JetBrainsMonoLicence_txtSize)};
    default:
        return {nullptr, 0};
    }
}
} // namespace ov

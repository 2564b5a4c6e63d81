/*
 * Supplies the fonts of the paper look from two typefaces embedded in the program. Each typeface
 * is made on first request and then shared, and the font() overloads wrap it at a given height or
 * at the height of a text role.
 */
#include "pomwick/controls/PaperStyle.h"

#include "PomwickPaperAssets.h"

#include <atomic>

namespace pomwick::ui
{
namespace
{
// Atomic because it may be read on one thread while another makes the face; reading it does not
// trigger the making.
std::atomic<bool> handwritingMade{false};

juce::Typeface::Ptr makeTypeface(const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor(data, static_cast<std::size_t>(size));
}

// A font made from a typeface keeps it only while its style flags are left alone.
juce::Font fontOf(const juce::Typeface::Ptr& typeface, float height)
{
    // Without a typeface the text still gets drawn, in JUCE's default font at the same height.
    if (typeface == nullptr)
        return juce::Font(height);
    return juce::Font(typeface).withHeight(height);
}
} // namespace

juce::Typeface::Ptr PaperStyle::handwritingTypeface()
{
    // A function-local static: made once even when two threads ask first.
    static const juce::Typeface::Ptr typeface = []
    {
        // Set as the making starts, so it records that the face was asked for, not what came of
        // it.
        handwritingMade = true;
        return makeTypeface(PomwickPaperAssets::PaperHandwriting_otf,
                            PomwickPaperAssets::PaperHandwriting_otfSize);
    }();
    return typeface;
}

juce::Typeface::Ptr PaperStyle::smallPrintTypeface()
{
    static const juce::Typeface::Ptr typeface =
        makeTypeface(PomwickPaperAssets::PaperSans_otf, PomwickPaperAssets::PaperSans_otfSize);
    return typeface;
}

bool PaperStyle::handwritingLoaded()
{
    return handwritingMade;
}

juce::Font PaperStyle::font(float height)
{
    return fontOf(handwritingTypeface(), height);
}

juce::Font PaperStyle::font(PaperMetrics::Text role)
{
    const int index = static_cast<int>(role);
    // The enum's numbers matter here: boardPrint to notePrint are 17 to 19, so renumbering the
    // roles changes their face. For example, notePrint is 19 and gives the sans face at 11.
    if (index >= 17 && index <= 19)
        return fontOf(smallPrintTypeface(), PaperMetrics::heights[static_cast<std::size_t>(index)]);
    if (index >= 0 && index < static_cast<int>(PaperMetrics::heights.size()))
        return font(PaperMetrics::heights[static_cast<std::size_t>(index)]);
    // Reached by readout, whose index 20 lies just past the 20 heights.
    return font(13.0f);
}

juce::String PaperStyle::licenceTexts()
{
    return juce::String::fromUTF8(PomwickPaperAssets::PaperHandwritingLicence_txt,
                                  PomwickPaperAssets::PaperHandwritingLicence_txtSize) +
           "\n\n" +
           juce::String::fromUTF8(PomwickPaperAssets::PaperSansLicence_txt,
                                  PomwickPaperAssets::PaperSansLicence_txtSize);
}
} // namespace pomwick::ui

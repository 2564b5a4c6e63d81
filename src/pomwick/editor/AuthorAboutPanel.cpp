/*
 * Draws the product texts in fixed bands and runs the support link. The button's place comes from
 * the shared geometry, while the text bands are set in paint, so the two must be changed together.
 * A click calls the opener, stores its outcome as the status line and repaints.
 */
#include "pomwick/editor/AuthorAboutPanel.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/editor/AboutCardGeometry.h"
#include "pomwick/editor/AboutTexts.h"
#include "pomwick/editor/ExternalOpener.h"

namespace pomwick::ui
{
namespace
{
// The text bands of the panel: top and height; bands below the detail move down by its room.
constexpr int detailRoom = 34;
} // namespace

AuthorAboutPanel::AuthorAboutPanel(AuthorAboutInfo info, Opener opener)
    : support(about::supportText),
      shown(std::move(info)),
      openUrl(opener ? std::move(opener) : Opener(&AuthorAboutPanel::openInBrowser))
{
    setComponentID(about::panelId);
    // The name is read from shown because info has already been moved from.
    setName(about::panelNamePrefix + shown.productName);
    support.setComponentID(about::supportId);
    support.setTooltip(about::supportTip);
    support.setExplicitFocusOrder(2);
    support.onClick = [this] { openSupport(); };
    addAndMakeVisible(support);
}

AuthorAboutPanel::~AuthorAboutPanel() = default;

bool AuthorAboutPanel::openInBrowser(const juce::URL& url)
{
    // The system's opener is looked up once, on the first call, and reused by later ones.
    static const ExternalOpener opener = systemOpener();
    return opener(url.toString(true));
}

void AuthorAboutPanel::openSupport()
{
    // The status reflects only the opener's return value, so a retry overwrites the earlier
    // message.
    status = openUrl(juce::URL(about::supportAddress)) ? about::supportOpened : about::supportFailed;
    repaint();
}

void AuthorAboutPanel::resized()
{
    support.setBounds(aboutSupportButtonBounds(getWidth(), shown.detail.isNotEmpty()));
}

void AuthorAboutPanel::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const bool hasDetail = shown.detail.isNotEmpty();
    const int o = hasDetail ? detailRoom : 0;
    const auto band = [w](int y, int height) { return juce::Rectangle<int>{0, y, w, height}; };
    const auto centred = juce::Justification::centred;
    const auto noteFont = PaperStyle::font(PaperMetrics::Text::notePrint);

    g.setColour(PaperStyle::ink);
    g.setFont(PaperStyle::font(26.0f));
    g.drawFittedText(shown.productName, band(0, 28), centred, 1);

    g.setColour(PaperStyle::muted);
    g.setFont(noteFont);
    g.drawText(about::versionPrefix + shown.version, band(30, 18), centred, true);

    if (hasDetail && w > 0)
    {
        g.setFont(PaperStyle::font(13.0f));
        g.drawFittedText(shown.detail, band(52, 30), centred, 2);
    }

    g.setColour(PaperStyle::ink);
    g.setFont(PaperStyle::font(16.0f));
    // Without a detail the credit spans 58 to 98; with one it starts at 92, clear of the detail's
    // band, which ends at 82.
    g.drawFittedText(about::credit, band(58 + o, 40), centred, 2);

    g.setColour(PaperStyle::muted);
    g.setFont(PaperStyle::font(13.0f));
    g.drawText(about::supportOptional, band(106 + o, 20), centred, false);

    g.setFont(noteFont);
    // The button lies between the line above and this one: without a detail it covers 134 to 166,
    // and this band runs from 174 to 192, the panel's full height. The text is empty until the
    // link is used.
    g.drawText(status, band(174 + o, 18), centred, false);
}
} // namespace pomwick::ui

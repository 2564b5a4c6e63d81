/*
 * Hosts the sound editor layer over a painted backdrop and hands key events to ComputerKeys, which
 * shares one NoteHolds with the layer's bridge. The row height reported through rowChanged feeds
 * chalkboard(), so the painted board and the area the bridge asks for stay the same.
 */
#include "StripPage.h"

#include "pomwick/controls/PaperStyle.h"

namespace pomwick::gallery
{
StripPage::StripPage(LiveInstrument& instrument)
    : holds(instrument.processor(), &juce::KeyPress::isKeyCurrentlyDown),
      keys(instrument.processor(), holds),
      host(*this, holds)
{
    host.rowChanged = [this](int height)
    {
        rowHeight = height;
        repaint();
    };
    host.chalkboard = [this] { return chalkboard(); };
    layer = std::make_unique<ui::SoundEditorLayer>(host, instrument.processor());
    addAndMakeVisible(*layer);
    setWantsKeyboardFocus(true);
}

StripPage::~StripPage()
{
    // The layer is torn down first, while the bridge it refers to still exists, and then the held
    // keys are released.
    layer.reset();
    holds.releaseKeys();
}

juce::Rectangle<int> StripPage::chalkboard() const
{
    return getLocalBounds().withTrimmedBottom(rowHeight + ui::StripLayout::stripHeight).reduced(40, 30);
}

void StripPage::paint(juce::Graphics& g)
{
    g.fillAll(ui::PaperStyle::sage);
    g.setColour(ui::PaperStyle::chalk);
    g.fillRoundedRectangle(chalkboard().toFloat(), 6.0f);
    g.setColour(ui::PaperStyle::chalkInk);
    g.setFont(ui::PaperStyle::font(18.0f));
    g.drawText("A S D F G H J K play, Space stops, Ctrl+Z undoes", chalkboard().reduced(20),
               juce::Justification::topLeft);
}

void StripPage::resized()
{
    layer->setBounds(getLocalBounds());
}

bool StripPage::keyPressed(const juce::KeyPress& key)
{
    return keys.keyPressed(key);
}

bool StripPage::keyStateChanged(bool isKeyDown)
{
    return keys.keyStateChanged(isKeyDown);
}

void StripPage::focusLost(FocusChangeType)
{
    // Focus moving to a child still counts as focus here, so notes stop once it leaves the page
    // altogether.
    if (!hasKeyboardFocus(true))
        keys.releaseAll();
}

bool StripPage::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    return keyPressed(key);
}

bool StripPage::keyStateChanged(bool isKeyDown, juce::Component*)
{
    return keyStateChanged(isKeyDown);
}
} // namespace pomwick::gallery

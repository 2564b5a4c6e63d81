/*
 * Keeps the undo and redo chips in step with the processor's history and passes their clicks on to
 * it. One refresh reads what can be undone and redone and sets the chips' enabled state and texts;
 * it runs at construction, after each click and on each poll. The poll also tells the timer
 * whether either chip was switched on or off. Layout and shadows both depend on the scale, which
 * the chips' look holds as well.
 */
#include "pomwick/editor/HistoryControls.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/editor/MenuTexts.h"

namespace pomwick::ui
{
HistoryControls::HistoryControls(PomwickProcessor& p) : PollingTimer(15, 4), processor(p)
{
    setComponentID("preset-history");
    undo.setComponentID("history-undo");
    redo.setComponentID("history-redo");
    undo.setTitle("Undo");
    redo.setTitle("Redo");
    undo.getProperties().set("glyph", "undo");
    redo.getProperties().set("glyph", "redo");
    for (auto* b : {&undo, &redo})
    {
        b->getProperties().set("chip", true);
        b->setLookAndFeel(&look);
        addAndMakeVisible(*b);
    }
    undo.onClick = [this]
    {
        processor.undo();
        // Updates the chips at once instead of at the next poll.
        refresh();
    };
    redo.onClick = [this]
    {
        processor.redo();
        refresh();
    };
    refresh();
    startPolling();
}

HistoryControls::~HistoryControls()
{
    // Polling ends before anything is taken down. The look is declared after the chips and so is
    // destroyed before them, which is why they must let go of it here.
    stopPolling();
    undo.setLookAndFeel(nullptr);
    redo.setLookAndFeel(nullptr);
}

void HistoryControls::setScale(float s)
{
    scale = s;
    look.scale = s;
    // A new scale leaves the bounds as they are, so JUCE would not lay the chips out again by
    // itself.
    resized();
    repaint();
}

void HistoryControls::refresh()
{
    const bool u = processor.canUndo(), r = processor.canRedo();
    undo.setEnabled(u);
    redo.setEnabled(r);
    const juce::String undoText = u ? texts::undoTip : texts::nothingToUndo;
    const juce::String redoText = r ? texts::redoTip : texts::nothingToRedo;
    // The description stands for the tooltip too: both are set together, and only when the text
    // differs.
    if (undo.getDescription() != undoText)
    {
        undo.setDescription(undoText);
        undo.setTooltip(undoText);
    }
    if (redo.getDescription() != redoText)
    {
        redo.setDescription(redoText);
        redo.setTooltip(redoText);
    }
}

bool HistoryControls::poll()
{
    const bool undoBefore = undo.isEnabled(), redoBefore = redo.isEnabled();
    refresh();
    return undo.isEnabled() != undoBefore || redo.isEnabled() != redoBefore;
}

void HistoryControls::resized()
{
    const auto b = getLocalBounds();
    // Leaves a strip below the chips for their shadows.
    const int s = juce::roundToInt(3.0f * scale);
    const int h = std::max(0, b.getHeight() - s);
    // At a width of 62 the gap is 4 and each chip 29 wide, with redo starting at 33. At 63 the
    // chips stay 29 and the odd pixel is left over at the right.
    const int g = juce::roundToInt(4.0f * static_cast<float>(b.getWidth()) / 62.0f);
    const int e = (b.getWidth() - g) / 2;
    const int undoWidth = std::min(b.getWidth(), e);
    undo.setBounds(b.getX(), b.getY(), std::max(0, undoWidth), h);
    const int left = std::max(0, b.getWidth() - undoWidth - g);
    redo.setBounds(b.getX() + std::min(b.getWidth(), undoWidth + g), b.getY(), std::max(0, std::min(left, e)),
                   h);
}

void HistoryControls::paint(juce::Graphics& g)
{
    g.setColour(PaperStyle::ink.withAlpha(0.09f));
    for (auto* b : {&undo, &redo})
        if (!b->isDown())
            g.fillRoundedRectangle(static_cast<float>(b->getX() + 1),
                                   static_cast<float>(b->getY() + 1) + 2.0f * scale,
                                   static_cast<float>(std::max(b->getWidth() - 2, 0)),
                                   static_cast<float>(std::max(b->getHeight() - 2, 0)), 4.0f * scale);
}
} // namespace pomwick::ui

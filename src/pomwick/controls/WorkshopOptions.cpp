/*
 * Shows a page's option rows in a panel that is a child of the page, not of this button, so it can
 * cover the page below. resized places the button, the panel and the rows, and add, toggle and
 * close all run it again, so the layout follows the page's present size. Listening to the page's
 * mouse events lets mouseDown close the panel on presses outside it.
 */
#include "pomwick/controls/WorkshopOptions.h"

#include "pomwick/controls/PaperStyle.h"

#include <algorithm>

namespace pomwick::ui
{
namespace
{
const juce::Colour panelFill{0xfff8efd9};

// Such a control gets no label width in resized and fills its whole cell.
bool labelsItself(const juce::Component& control)
{
    return control.getComponentID().startsWith("readout-") ||
           static_cast<bool>(control.getProperties().getWithDefault("selfLabelled", false));
}
} // namespace

WorkshopOptions::WorkshopOptions(juce::Component& page, juce::String title) : owner(page)
{
    button.setButtonText(title + " v");
    button.setColour(juce::TextButton::textColourOffId, PaperStyle::ink);
    button.setColour(juce::TextButton::textColourOnId, PaperStyle::ink);
    button.getProperties().set("paperSection", true);
    addAndMakeVisible(button);
    button.onClick = [this] { toggle(); };
    panel.setComponentID("workshop-options-panel");
    panel.onEscape = [this] { close(); };
    owner.addChildComponent(panel);
    // The true also delivers events from nested children, without which a press on another control
    // would not close the panel.
    owner.addMouseListener(this, true);
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

WorkshopOptions::~WorkshopOptions()
{
    // The page must still exist here, since both the listener and the panel are taken out of it.
    owner.removeMouseListener(this);
    items.clear();
    owner.removeChildComponent(&panel);
}

void WorkshopOptions::add(juce::Component& control, juce::String text)
{
    auto label = std::make_unique<juce::Label>();
    label->setText(text, juce::dontSendNotification);
    label->setFont(PaperStyle::font(14.0f));
    label->setColour(juce::Label::textColourId, PaperStyle::ink);
    panel.addAndMakeVisible(*label);
    panel.addAndMakeVisible(control);
    items.push_back({&control, std::move(label)});
    resized();
}

void WorkshopOptions::resized()
{
    button.setBounds(getLocalBounds());

    const auto anchor = owner.getLocalPoint(this, getLocalBounds().getBottomRight());
    const int space = owner.getHeight() - anchor.y;
    // Counts the rows that fit below the button, at least one. With 200 px of space, 180 / 29
    // gives 6, so 8 items need 2 columns of 4 rows.
    const int fit = std::max(1, (space >= 38 ? space - 20 : 17) / rowHeight);
    const int n = static_cast<int>(items.size());
    const int columns = std::max(1, (n + fit - 1) / fit);
    const int rows = std::max(1, (n + columns - 1) / columns);
    const int w = std::min(columns * columnWidth, owner.getWidth() - 12);
    // The panel lines up with the button's right edge but keeps 6 px from the page's sides: a 292
    // px panel under a button ending at 200 starts at 6, not -92.
    const int x = anchor.x - w < 6 ? 6 : std::max(6, std::min(anchor.x - w, owner.getWidth() - 6 - w));
    panel.setBounds(x, anchor.y + 2, w, rows * rowHeight + 12);

    const int cw = w / columns;
    for (int i = 0; i < n; ++i)
    {
        const int column = i / rows, line = i % rows;
        const juce::Rectangle<int> cell((column * w) / columns + 8, line * rowHeight + 6, cw - 16, 25);
        auto& item = items[static_cast<std::size_t>(i)];
        // In a full 292 px column the cell is 276 wide, so the label takes 104 and the control
        // 172.
        const int labelWidth =
            labelsItself(*item.component) ? 0 : std::min({104, (cw - 16) / 2, cell.getWidth()});
        item.label->setBounds(cell.withWidth(std::max(0, labelWidth)));
        item.component->setBounds(cell.withTrimmedLeft(std::max(0, labelWidth)));
    }
}

void WorkshopOptions::toggle()
{
    const bool wasOpen = panel.isVisible();
    resized();
    panel.setVisible(!wasOpen);
    button.setToggleState(!wasOpen, juce::dontSendNotification);
    if (!wasOpen)
    {
        panel.toFront(false);
        // Focus comes here and not to the panel, so Escape reaches keyPressed.
        grabKeyboardFocus();
    }
}

void WorkshopOptions::close()
{
    resized();
    panel.setVisible(false);
    button.setToggleState(false, juce::dontSendNotification);
}

bool WorkshopOptions::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress(juce::KeyPress::escapeKey))
    {
        close();
        return true;
    }
    return false;
}

void WorkshopOptions::mouseDown(const juce::MouseEvent& e)
{
    if (!panel.isVisible() || e.eventComponent == nullptr)
        return;
    auto* pressed = e.eventComponent;
    // The button must be exempt: closing on its press would make the click that follows open the
    // panel again.
    if (pressed == this || isParentOf(pressed))
        return;
    if (pressed != &panel && !panel.isParentOf(pressed))
        close();
}

void WorkshopOptions::Panel::paint(juce::Graphics& g)
{
    g.setColour(panelFill);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
    g.setColour(PaperStyle::frameWood);
    g.drawRoundedRectangle(0.5f, 0.5f, std::max(0.0f, static_cast<float>(getWidth()) - 1.0f),
                           std::max(0.0f, static_cast<float>(getHeight()) - 1.0f), 4.0f, 0.8f);
}

// Unhandled keys climb from a focused option to its parents, which include the panel and the page
// but not WorkshopOptions, so Escape has to be caught here too.
bool WorkshopOptions::Panel::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress(juce::KeyPress::escapeKey))
    {
        if (onEscape)
            onEscape();
        return true;
    }
    return false;
}
} // namespace pomwick::ui

/*
 * Listens to presses anywhere in the panel, nested children included, and gives the panel the
 * keyboard focus unless keeps() lets the focused component hold it. The destructor unregisters the
 * listener, so the panel must outlive this object.
 */
#include "pomwick/soundeditor/PanelClickFocus.h"

namespace pomwick::ui
{
namespace
{
// Walks up the parents because the focus may sit on a child of the box, such as its text label.
bool insideBox(const juce::Component& c)
{
    for (const juce::Component* at = &c; at != nullptr; at = at->getParentComponent())
        if (dynamic_cast<const juce::ComboBox*>(at) != nullptr)
            return true;
    return false;
}
} // namespace

PanelClickFocus::PanelClickFocus(juce::Component& p) : panel(p)
{
    panel.addMouseListener(this, true);
}

PanelClickFocus::~PanelClickFocus()
{
    panel.removeMouseListener(this);
}

bool PanelClickFocus::keeps(const juce::Component& pressed, const juce::Component* focused,
                            const juce::Component& owner)
{
    if (focused == nullptr || (focused != &owner && !owner.isParentOf(focused)) || insideBox(*focused))
        return false;
    // The pressed control itself, a part of it, or what it opened inside itself (a typed entry).
    return focused == &pressed || focused->isParentOf(&pressed) || pressed.isParentOf(focused);
}

void PanelClickFocus::mouseDown(const juce::MouseEvent& e)
{
    if (e.eventComponent == nullptr || !panel.isShowing())
        return;
    if (!keeps(*e.eventComponent, juce::Component::getCurrentlyFocusedComponent(), panel))
        panel.grabKeyboardFocus();
}
} // namespace pomwick::ui

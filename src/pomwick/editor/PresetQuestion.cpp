#include "pomwick/editor/PresetQuestion.h"

#include "ovk/ui/adapters/ModalTab.h"

namespace pomwick::ui
{
namespace
{
// JUCE gives the buttons of an alert window the focus order 1 and leaves its fields at 0 (last);
// with the same order, the field, which lies above the buttons, comes first.
constexpr int fieldFocusOrder = 1;
} // namespace

PresetQuestion::PresetQuestion(const juce::String& title, const juce::String& message,
                               juce::MessageBoxIconType icon)
    : juce::AlertWindow(title, message, icon)
{
    // Tab goes round the dialog's own field and buttons.
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
}

void PresetQuestion::moved()
{
    juce::AlertWindow::moved();
    if (onMoved)
        onMoved();
}

bool PresetQuestion::keyPressed(const juce::KeyPress& key)
{
    if (!ovk::ui::adapters::handleModalTab(*this, key))
        juce::AlertWindow::keyPressed(key);
    return true;
}

void PresetQuestion::takeFocus()
{
    juce::TextEditor* first = nullptr;
    juce::Button* button = nullptr;
    for (auto* child : getChildren())
    {
        if (auto* field = dynamic_cast<juce::TextEditor*>(child);
            field != nullptr && field->getWantsKeyboardFocus() && !field->isReadOnly())
        {
            field->setExplicitFocusOrder(fieldFocusOrder);
            if (first == nullptr)
                first = field;
        }
        else if (auto* b = dynamic_cast<juce::Button*>(child))
            button = b;
    }
    if (first != nullptr)
        first->grabKeyboardFocus();
    else if (button != nullptr)
        button->grabKeyboardFocus();
}
} // namespace pomwick::ui

namespace pomwick::ui
{
void PresetQuestion::keepFocus()
{
    const auto* focused = getCurrentlyFocusedComponent();
    if (isVisible() && focused != nullptr && !isParentOf(focused))
        takeFocus();
}
} // namespace pomwick::ui

#include "pomwick/editor/ComputerKeys.h"

#include "ovk/ui/adapters/ModalTab.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/editor/NoteHolds.h"

namespace pomwick::ui
{
namespace
{
bool answers(const std::function<bool()>& f)
{
    return f && f();
}

// Command+Z is matched by its key code: on X11 the text character of Ctrl+Z is the control
// character 0x1A, and the key code is the letter (lower case without Shift, upper with it).
bool isUndoKey(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    return key.getModifiers().isCommandDown() && (code == 'z' || code == 'Z');
}

bool isPlayingLetter(const juce::KeyPress& key)
{
    const auto c = key.getTextCharacter();
    return !key.getModifiers().isCommandDown() && c != 0 && juce::String("asdfghjk").containsChar(c);
}
} // namespace

ComputerKeys::ComputerKeys(PomwickProcessor& p, NoteHolds& h) : processor(p), holds(h) {}

bool ComputerKeys::textEditorHasFocus()
{
    return dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent()) != nullptr;
}

bool ComputerKeys::keyStateChanged(bool)
{
    if (editor.aboutCard && editor.aboutCard() != nullptr)
        return holds.reconcileKeyboard(false);
    // A key let go inside a text field reaches here too (the field passes key releases on): while
    // typing, the keys start nothing.
    const bool allowNew = !answers(editor.alertShown) && !answers(editor.textEntryFocused);
    return holds.reconcileKeyboard(allowNew);
}

bool ComputerKeys::keyPressed(const juce::KeyPress& key)
{
    if (answers(editor.alertShown))
        return true;
    if (auto* card = editor.aboutCard ? editor.aboutCard() : nullptr)
    {
        if (key == juce::KeyPress(juce::KeyPress::escapeKey))
        {
            if (editor.closeAbout)
                editor.closeAbout();
        }
        else
        {
            ovk::ui::adapters::handleModalTab(*card, key);
        }
        return true;
    }
    if (key == juce::KeyPress(juce::KeyPress::escapeKey) && answers(editor.xyActive))
    {
        if (editor.endXyDrag)
            editor.endXyDrag();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::spaceKey)
    {
        holds.stopEverything();
        return true;
    }
    if (isUndoKey(key))
    {
        if (key.getModifiers().isShiftDown())
            processor.redo();
        else
            processor.undo();
        return true;
    }
    return isPlayingLetter(key);
}

void ComputerKeys::releaseAll()
{
    holds.releaseKeys();
}
} // namespace pomwick::ui

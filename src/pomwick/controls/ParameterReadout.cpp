/*
 * Shows one processor parameter as a title and a value, and lets the user change it by dragging,
 * arrow keys, a menu or typed text. The routes that set a value directly call ensureEdit(),
 * previewNormalized() and commit() on `value`; a drag passes its travel to `interaction` instead
 * and commits on release. cancel() is the common way out: it hides the entry, drops the edit and
 * clears the press state, and new gestures call it first so that two never overlap. Painting reads
 * the parameter afresh, so no displayed value is stored.
 */
#include "pomwick/controls/ParameterReadout.h"

#include "ovk/ui/adapters/ModifierKeysAdapter.h"
#include "ovk/ui/kernel/ReadoutValue.h"
#include "pomwick/controls/PaperLook.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/core/PomwickProcessor.h"

#include <cmath>

namespace pomwick::ui
{
namespace
{
// The interaction is given NoReset; the Alt-click and menu resets run through resetValue()
// instead.
ovk::ui::interaction::InteractionPolicy readoutPolicy()
{
    ovk::ui::interaction::InteractionPolicy policy;
    policy.kind = ovk::ui::interaction::InteractionPolicy::reset;
    policy.resetVariant = ovk::ui::interaction::NoReset{};
    return policy;
}

// Used both by the interaction and by the parser in commitText(), so a change here affects the
// two.
ovk::ui::kernel::FormatSpec plainNumber()
{
    ovk::ui::kernel::FormatSpec spec;
    spec.unit = ovk::ui::kernel::UnitKind::none;
    spec.precisionMode = 1;
    return spec;
}

ovk::ui::interaction::ValueInteractionConfig readoutConfig()
{
    ovk::ui::interaction::ValueInteractionConfig config;
    // mouseDrag() limits travel with the class's own pixelsPerRange, not with this pair, so
    // changing one does not move the other.
    config.pixelsPerRange = {400, 100};
    config.wheelStep = 0.01f;
    config.fineWheelStep = 0.002f;
    config.velocity = 1.0;
    config.snap = false;
    config.snapTarget = 0.5f;
    config.snapDistance = 0.0f;
    return config;
}

// Whole pixels of the accumulated travel: towards the range end it is pinned to, else to nearest.
int wholePixels(float accumulated, float lower, float upper)
{
    // Plain rounding could stop short of the end. With 400 pixels per range and a press at 0.334,
    // upper is 266.4: rounding gives 266, while ceil gives 267 and covers the full distance. The
    // floor below does the same for the lower end.
    if (accumulated >= upper)
        return static_cast<int>(std::ceil(accumulated));
    if (accumulated <= lower)
        return static_cast<int>(std::floor(accumulated));
    return static_cast<int>(std::round(accumulated));
}

constexpr auto readoutTip = "Drag up/down. Shift or Ctrl for fine movement. Double-click or Enter to type. "
                            "Escape cancels. Arrow keys adjust.";
} // namespace

// `interaction` is built on `value`, and members are initialised in declaration order, so the
// class has to declare `value` first.
ParameterReadout::ParameterReadout(PomwickProcessor& processor, const char* parameterId, juce::String title,
                                   juce::String unitText, double scale)
    : value(processor, parameterId),
      titleText(std::move(title)),
      unit(std::move(unitText)),
      displayScale(scale),
      interaction(value, readoutPolicy(), plainNumber(), readoutConfig())
{
    setComponentID(juce::String("readout-") + parameterId);
    setName(titleText);
    setTitle(titleText);
    setWantsKeyboardFocus(true);
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    setTooltip(readoutTip);

    // The callback ignores the number it receives because paint() asks the parameter itself
    // through entryText().
    attachment = std::make_unique<juce::ParameterAttachment>(*value.parameter, [this](float) { repaint(); });
    attachment->sendInitialUpdate();
}

ParameterReadout::~ParameterReadout()
{
    // Cleared before cancel(), which would otherwise call back into the owner during destruction.
    onFinish = nullptr;
    cancel();
}

juce::TextEditor& ParameterReadout::exactEditor()
{
    return entry();
}

// Builds the text entry on first use and returns the same one afterwards. It is added hidden, and
// beginText() shows it.
ParameterReadout::ExactEditor& ParameterReadout::entry()
{
    if (editor != nullptr)
        return *editor;
    editor = std::make_unique<ExactEditor>(*this);
    editor->setComponentID(juce::String("entry-") + value.parameter->paramID);
    editor->setName(titleText + " exact value");
    editor->setFont(PaperStyle::font(15.0f));
    editor->setColour(juce::TextEditor::backgroundColourId, PaperStyle::selected);
    editor->setColour(juce::TextEditor::textColourId, PaperStyle::ink);
    editor->onFocusLost = [this]
    {
        // A commit or Escape hides the editor before the focus moves; only a real loss cancels here.
        if (editor->isVisible() && !editor->hasKeyboardFocus(true))
            cancel();
    };
    // Needed here because resized() only positions an entry that already exists.
    editor->setBounds(getLocalBounds().reduced(2));
    addChildComponent(*editor);
    return *editor;
}

bool ParameterReadout::isBusy() const
{
    return pressed || dragging || entryShown();
}

juce::String ParameterReadout::entryText() const
{
    const float normalised = value.parameter->getValue();
    // At a scale of 1 the parameter's own text is used, with 0 meaning no length limit. Otherwise
    // the real value is scaled and shown to one decimal: 0.45 at a scale of 100 becomes "45.0" and
    // then "45".
    if (displayScale == 1.0)
        return value.parameter->getText(normalised, 0);
    auto text =
        juce::String(static_cast<double>(value.parameter->convertFrom0to1(normalised)) * displayScale, 1);
    if (text.endsWith(".0"))
        text = text.dropLastCharacters(2);
    return text;
}

// Safe to call when idle, and called often that way, so onFinish does not imply that an edit took
// place. Callers such as resetValue() go on using the object afterwards, so an onFinish handler
// must not delete the readout.
void ParameterReadout::cancel()
{
    // Hidden first, so that the focus loss this causes finds the entry invisible and does not call
    // cancel() again.
    if (editor != nullptr)
        editor->setVisible(false);
    value.cancel();
    interaction.pointerUp();
    pressed = false;
    dragging = false;
    repaint();
    if (!opening && onFinish)
        onFinish();
}

void ParameterReadout::resetValue()
{
    if (!isEnabled())
        return;
    cancel();
    value.ensureEdit();
    value.previewNormalized(value.getDefaultValueNormalized());
    value.commit();
}

void ParameterReadout::beginText()
{
    if (!isEnabled())
        return;
    // Keeps cancel() from reporting a finish through onFinish just as a new entry is about to
    // open.
    opening = true;
    cancel();
    opening = false;
    value.ensureEdit();
    auto& editor = entry();
    // Puts back the normal outline, since a refused entry leaves it in the accent colour.
    editor.setColour(juce::TextEditor::outlineColourId, PaperStyle::frameWood);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, PaperStyle::frameWood);
    // Remembered so that commitText() can tell whether the user changed anything.
    openedText = entryText();
    editor.setText(openedText, false);
    // The entry must be visible before it can take the keyboard focus.
    editor.setVisible(true);
    editor.grabKeyboardFocus();
    editor.selectAll();
}

void ParameterReadout::commitText()
{
    // Typed text is applied only while holdsCurrentEdit() still agrees; otherwise it is dropped.
    if (!isEnabled() || !value.holdsCurrentEdit())
    {
        cancel();
        return;
    }

    auto& editor = entry();
    const auto text = editor.getText();
    // Marks the entry and leaves it open with its text, so the user can correct it or press
    // Escape.
    const auto refuse = [&editor]
    {
        editor.setColour(juce::TextEditor::outlineColourId, PaperStyle::accent);
        editor.setColour(juce::TextEditor::focusedOutlineColourId, PaperStyle::accent);
        editor.repaint();
    };

    double real = 0.0;
    if (parseEntry)
    {
        // The shown text may be rounded, so parsing it again could shift the value; unchanged text
        // therefore counts as a cancel.
        if (text == openedText)
        {
            cancel();
            return;
        }
        const auto parsed = parseEntry(text);
        if (!parsed)
            return refuse();
        // Taken as it is, without displayScale: a parseEntry callback has to return the
        // parameter's real value.
        real = static_cast<double>(*parsed);
    }
    else
    {
        const auto parsed = ovk::ui::kernel::parseEntryValue(text.toStdString(), plainNumber());
        // The scale is tested before dividing by it, and a result that is not finite is refused.
        // At a scale of 100, a typed 45 becomes 0.45.
        if (!parsed || displayScale == 0.0 || !std::isfinite(*parsed / displayScale))
            return refuse();
        real = *parsed / displayScale;
    }

    value.previewNormalized(value.convertToNormalized(real));
    value.commit();
    editor.setVisible(false);
    grabKeyboardFocus();
    if (onFinish)
        onFinish();
}

void ParameterReadout::showMenu()
{
    auto menu = PaperLook::menu();
    menu.addItem(1, "Type value...");
    menu.addItem(2, "Reset");
    // The menu returns its answer later, when the readout may be gone; the safe pointer turns null
    // in that case. Dismissing the menu gives item 0, which does nothing.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                       [safe = juce::Component::SafePointer<ParameterReadout>(this)](int item)
                       {
                           if (safe == nullptr)
                               return;
                           if (item == 1)
                               safe->beginText();
                           else if (item == 2)
                               safe->resetValue();
                       });
}

void ParameterReadout::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    // The right button opens the menu: Ctrl is Command on this platform and drags finely.
    if (e.mods.isPopupMenu())
    {
        showMenu();
        return;
    }
    if (e.mods.isAltDown())
    {
        resetValue();
        return;
    }

    // Ends any open entry or earlier gesture before the press state is set, because cancel()
    // clears that same state.
    cancel();
    grabKeyboardFocus();
    pressed = true;
    last = e.position;
    accumulated = 0.0f;
    // The drag limits are worked out from the value at the press, not from the moving one.
    pressValue = value.getValueNormalized();
    value.ensureEdit();
    interaction.pointerDown(ovk::ui::adapters::modSetOf(e.mods), false);
}

void ParameterReadout::mouseDrag(const juce::MouseEvent& e)
{
    if (!pressed || !isEnabled())
        return;
    if (!dragging)
    {
        // Below the threshold `last` stays at the press point, so the first accepted step includes
        // the travel made so far.
        if (e.getDistanceFromDragStart() < dragThreshold)
            return;
        dragging = true;
    }

    // Scaling each step rather than the total means that pressing Shift halfway through a drag
    // slows it without a jump. Shift wins if both keys are down.
    const float scale = e.mods.isShiftDown() ? 0.1f : e.mods.isCommandDown() ? 0.25f : 1.0f;
    const float lower = -pixelsPerRange * pressValue;
    const float upper = pixelsPerRange * (1.0f - pressValue);
    // Screen y grows downwards, so last.y - e.position.y is positive when moving up. Pressed at
    // 0.25, the travel is held between a quarter of pixelsPerRange down and three quarters up, so
    // turning back at an end responds at once.
    accumulated = std::clamp(accumulated + (last.y - e.position.y) * scale, lower, upper);
    last = e.position;
    interaction.pointerDrag(wholePixels(accumulated, lower, upper), {});
    repaint();
}

void ParameterReadout::mouseUp(const juce::MouseEvent&)
{
    // After Escape or another cancel() the release finds `pressed` cleared and commits nothing.
    if (!pressed)
        return;
    pressed = false;
    interaction.pointerUp();
    // Checked after pointerUp(), as there may be no edit left to commit.
    if (value.edit.has_value())
        value.commit();
    const bool wasDrag = dragging;
    dragging = false;
    // A press that never passed the drag threshold counts as a click.
    if (!wasDrag && onClick)
        onClick();
    repaint();
}

void ParameterReadout::mouseDoubleClick(const juce::MouseEvent&)
{
    beginText();
}

void ParameterReadout::mouseEnter(const juce::MouseEvent&)
{
    repaint();
}

void ParameterReadout::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void ParameterReadout::focusGained(FocusChangeType)
{
    repaint();
}

void ParameterReadout::focusLost(FocusChangeType)
{
    // Focus moving into the entry is not a loss: the entry is a child, and hasKeyboardFocus(true)
    // includes children.
    if (!entryShown() && !hasKeyboardFocus(true))
        cancel();
}

void ParameterReadout::visibilityChanged()
{
    if (!isShowing())
        cancel();
}

void ParameterReadout::enablementChanged()
{
    if (!isEnabled())
        cancel();
    repaint();
}

bool ParameterReadout::keyPressed(const juce::KeyPress& key)
{
    // Escape is consumed even when nothing is in progress, so it does not travel on to the parent.
    if (key == juce::KeyPress::escapeKey)
    {
        cancel();
        pressed = false;
        return true;
    }
    if (key == juce::KeyPress::returnKey)
    {
        if (!isEnabled())
            return false;
        beginText();
        return true;
    }

    const int code = key.getKeyCode();
    const int direction = (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)    ? 1
                          : (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey) ? -1
                                                                                                 : 0;
    // Returning false lets JUCE offer the key to the parent component.
    if (direction == 0 || !isEnabled())
        return false;

    // Steps are in normalised units: 1% of the range per press, or 0.1% with Shift. Each press is
    // committed as an edit of its own.
    const float step = key.getModifiers().isShiftDown() ? 0.001f : 0.01f;
    cancel();
    value.ensureEdit();
    value.previewNormalized(value.getValueNormalized() + static_cast<float>(direction) * step);
    value.commit();
    repaint();
    return true;
}

// Return and Escape are caught before TextEditor sees them. After Escape the focus goes back to
// the readout, so the arrow keys work again at once.
bool ParameterReadout::ExactEditor::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey)
    {
        readout.commitText();
        return true;
    }
    if (key == juce::KeyPress::escapeKey)
    {
        readout.cancel();
        readout.grabKeyboardFocus();
        return true;
    }
    return juce::TextEditor::keyPressed(key);
}

bool ParameterReadout::emphasised() const
{
    return dragging || isMouseOver(true) || hasKeyboardFocus(true) || entryShown();
}

void ParameterReadout::paint(juce::Graphics& g)
{
    const auto box = getLocalBounds().toFloat().reduced(0.5f);
    const bool enabled = isEnabled();
    const bool strong = emphasised();
    g.setColour(PaperStyle::selected.withAlpha(!enabled ? 0.35f : strong ? 1.0f : 0.62f));
    g.fillRoundedRectangle(box, 4.0f);
    g.setColour(PaperStyle::frameWood.withAlpha(strong ? 1.0f : 0.5f));
    g.drawRoundedRectangle(box, 4.0f, 0.7f);

    const auto font = PaperStyle::font(textHeight);
    g.setFont(font);
    g.setColour(PaperStyle::ink.withAlpha(enabled ? 1.0f : 0.45f));
    const int w = std::max(0, getWidth() - 2 * textInset);
    const auto valueText = entryText() + unit;
    // The value takes at most two thirds of the width and the title gets the rest. With w = 90, a
    // value needing 80 is cut to 60, leaving 30 for the title; text that does not fit ends in an
    // ellipsis.
    const int valueWidth = std::min({valueSpan(font, valueText), 2 * w / 3, w});
    const juce::Rectangle<int> span(textInset, 0, w, getHeight());
    g.drawText(valueText, span.withTrimmedLeft(w - valueWidth), juce::Justification::centredRight, true);
    g.drawText(titleText, span.withWidth(w - valueWidth), juce::Justification::centredLeft, true);

    // False leaves out the children, so the ring disappears while the entry has the focus.
    if (hasKeyboardFocus(false))
    {
        g.setColour(PaperStyle::chalkInk);
        g.drawRoundedRectangle(box.reduced(1.0f), 3.0f, 1.0f);
    }
}

int ParameterReadout::valueSpan(const juce::Font& font, const juce::String& valueText)
{
    // Never less than 20: text 10.2 wide gives 16 + 4, and text 30.2 wide gives 31 + 4.
    return std::max(static_cast<int>(std::ceil(font.getStringWidthFloat(valueText))), 16) + 4;
}

// Measures with the same font and valueSpan() as paint(). The result follows the current value
// text, so it can change with the parameter.
int ParameterReadout::wantedWidth() const
{
    const auto font = PaperStyle::font(textHeight);
    return 2 * textInset + static_cast<int>(std::ceil(font.getStringWidthFloat(titleText))) +
           valueSpan(font, entryText() + unit);
}

void ParameterReadout::resized()
{
    if (editor != nullptr)
        editor->setBounds(getLocalBounds().reduced(2));
}
} // namespace pomwick::ui

#pragma once

#include "ovk/ui/interaction/ValueInteraction.h"
#include "pomwick/controls/TransactionValueParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

class PomwickProcessor;

namespace pomwick::ui
{
// A small field showing one parameter as a title and its value with unit. Drag up or down, use the
// arrow keys, type an exact value (double-click or Return) or reset it from its menu; each change is
// one UI edit, so one undo step. Escape, focus loss, hiding and disabling abandon a change.
class ParameterReadout : public juce::Component, public juce::SettableTooltipClient
{
public:
    ParameterReadout(PomwickProcessor& processor, const char* parameterId, juce::String title,
                     juce::String unit, double displayScale);
    ~ParameterReadout() override;

    // A left press released without becoming a drag.
    std::function<void()> onClick;
    // After typed entry is committed, and after every cancel except the one opening the entry does.
    std::function<void()> onFinish;
    // A parser of typed text returning a real value, in place of the plain-number one.
    std::function<std::optional<float>(const juce::String&)> parseEntry;

    void beginText();
    void cancel();
    void resetValue();
    juce::String entryText() const;
    void commitText();
    bool isBusy() const;

    // The text entry, for tests and owners that place it.
    juce::TextEditor& exactEditor();
    const juce::String& title() const { return titleText; }
    const juce::String& unitText() const { return unit; }
    const char* parameterId() const { return value.parameterId; }
    // The width that shows the whole title beside the value it shows now.
    int wantedWidth() const;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType) override;
    void focusLost(FocusChangeType) override;
    void resized() override;

    static constexpr float pixelsPerRange = 400.0f;
    static constexpr int dragThreshold = 3;

private:
    class ExactEditor : public juce::TextEditor
    {
    public:
        explicit ExactEditor(ParameterReadout& owner) : readout(owner) { setCaretVisible(false); }
        bool keyPressed(const juce::KeyPress& key) override;
        // Only a shown entry has a caret: a hidden one's blink timer would fire for nothing.
        void visibilityChanged() override { setCaretVisible(isVisible()); }

    private:
        ParameterReadout& readout;
    };

    // The exact-value entry, made when first asked for: every JUCE text editor listens to the pointer
    // over the whole desktop from birth, which keeps the desktop polling the pointer ten times a
    // second, so a readout whose entry was never opened holds none.
    ExactEditor& entry();
    bool entryShown() const { return editor != nullptr && editor->isVisible(); }
    void showMenu();
    bool emphasised() const;
    // The value's part of the width: its text, at least 16 px, and a 4 px gap before it.
    static int valueSpan(const juce::Font& font, const juce::String& valueText);

    static constexpr float textHeight = 14.0f;
    static constexpr int textInset = 7;

    TransactionValueParameter value;
    juce::String titleText;
    juce::String unit;
    double displayScale;
    juce::String openedText;
    bool opening = false;
    ovk::ui::interaction::ValueInteraction interaction;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    std::unique_ptr<ExactEditor> editor;
    juce::Point<float> last;
    float accumulated = 0.0f;
    float pressValue = 0.0f;
    bool pressed = false;
    bool dragging = false;
};
} // namespace pomwick::ui

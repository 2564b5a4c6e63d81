#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pomwick::ui
{
// The editor's base look: paper windows, menus, dialogs and tooltips. No state of its own.
class PaperLook : public juce::LookAndFeel_V4
{
public:
    PaperLook();

    // The editor's shared instance, made on first use and kept for the program's life.
    static PaperLook& shared();

    // A popup menu in the paper look. In JUCE 7 a menu without a look of its own takes the
    // default look (the stock dark one), whatever component it is shown for: every menu the
    // controls and the editor open is made here.
    static juce::PopupMenu menu();

    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                    const juce::String& text) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    juce::Rectangle<int> getTooltipBounds(const juce::String& text, juce::Point<int> pointer,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;
    void drawResizableFrame(juce::Graphics& g, int width, int height,
                            const juce::BorderSize<int>& border) override;
    void fillResizableWindowBackground(juce::Graphics& g, int width, int height,
                                       const juce::BorderSize<int>& border,
                                       juce::ResizableWindow& window) override;

    juce::TextLayout tooltipLayout(const juce::String& text) const;
};
} // namespace pomwick::ui

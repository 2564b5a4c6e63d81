#pragma once

#include "ovk/ui/UiTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ovk::ui
{
// A tooltip window sized, placed and painted from a resolved theme: a rounded box with a soft
// shadow and a thin outline, the text in balanced lines in the toolkit's body face.
// Inside a parent, the window follows the pointer through the parent's own mouse events instead of
// a global mouse listener (which keeps the desktop polling the pointer ten times a second), and it
// looks for a tip under the pointer only from a pointer event until a second after the tip's delay:
// left alone, it costs nothing.
class ThemedTooltipWindow : public juce::TooltipWindow
{
public:
    ThemedTooltipWindow(juce::Component* parent, const UiThemeResolved& theme, int delayMs);
    ~ThemedTooltipWindow() override;

    // Whether the window is looking for a tip under the pointer now.
    bool looking();

    // The window's look, for tests and the gallery: bounds and painting are the look's.
    juce::LookAndFeel& themedLook();

    // The tip's text layout at a wrap width.
    juce::TextLayout layoutTip(const juce::String& text, float wrapWidth) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
} // namespace ovk::ui

#pragma once

#include "DragBox.h"

#include "ovk/ui/TooltipHub.h"
#include "ovk/ui/UiTheme.h"
#include "ovk/ui/kernel/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace pomwick::gallery
{
// The toolkit: its four faces, the text roles and colours of the default theme, a tooltip, typed
// value entry, the drag gesture and a modal overlay that keeps Tab inside.
class ToolkitPage : public juce::Component
{
public:
    ToolkitPage();
    ~ToolkitPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    void updateEntry();
    void paintFaces(juce::Graphics& g, juce::Rectangle<int> area) const;
    void paintRoles(juce::Graphics& g, juce::Rectangle<int> area) const;
    void paintPalette(juce::Graphics& g, juce::Rectangle<int> area) const;

    ovk::ui::UiThemeResolved theme;
    ovk::ui::kernel::ThemeSnapshot snapshot;
    std::unique_ptr<ovk::ui::TooltipHub> hub;
    std::unique_ptr<ovk::ui::ThemedTooltipWindow> specimen;

    juce::TextEditor entry;
    juce::ComboBox unit;
    juce::Label entryResult;
    DragBox dragBox;
    juce::TextButton overlayButton{"Open overlay"};
    juce::Component overlay;
    juce::TextButton overlayOk{"OK"};
    juce::TextButton overlayCancel{"Cancel"};
};
} // namespace pomwick::gallery

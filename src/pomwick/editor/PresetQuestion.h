#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace pomwick::ui
{
// The editor's dialogs: an alert window that says when it was moved, so that the editor can keep the
// stage's control overlays over it.
class PresetQuestion : public juce::AlertWindow
{
public:
    using juce::AlertWindow::AlertWindow;

    void moved() override;

    std::function<void()> onMoved;
};
} // namespace pomwick::ui

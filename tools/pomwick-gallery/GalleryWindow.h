#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace pomwick::gallery
{
// The gallery's window: one tab per page.
class GalleryWindow : public juce::DocumentWindow
{
public:
    explicit GalleryWindow(const juce::String& firstPage);
    ~GalleryWindow() override;

    void closeButtonPressed() override;

    // Paints the window's content (or a part of it, magnified) into a PNG file.
    juce::Result saveScreenshot(const juce::File& file, juce::Rectangle<int> crop = {}, float scale = 1.0f);

private:
    juce::TabbedComponent* tabs = nullptr;
};
} // namespace pomwick::gallery

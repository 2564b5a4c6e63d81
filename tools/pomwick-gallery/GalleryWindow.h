#pragma once

#include "LiveInstrument.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace pomwick::gallery
{
// The gallery's window: one tab per page.
class GalleryWindow : public juce::DocumentWindow
{
public:
    // With openDevices the live instrument plays through the audio device and MIDI inputs.
    GalleryWindow(const juce::String& firstPage, bool openDevices);
    ~GalleryWindow() override;

    void closeButtonPressed() override;

    // Paints the window's content (or a part of it, magnified) into a PNG file.
    juce::Result saveScreenshot(const juce::File& file, juce::Rectangle<int> crop = {}, float scale = 1.0f);

private:
    std::unique_ptr<LiveInstrument> live;
    juce::TabbedComponent* tabs = nullptr;
};
} // namespace pomwick::gallery

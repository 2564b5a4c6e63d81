#pragma once

#include "pomwick/controls/PaperLook.h"

namespace pomwick::ui
{
// The editor's dialogs and file chooser on paper: the kit's colours and faces for the file list, the
// path and name boxes and the title, and paper buttons that show when they have the keyboard focus.
class PaperDialogLook : public PaperLook
{
public:
    PaperDialogLook();

    // The shared instance, made on first use and kept for the program's life.
    static PaperDialogLook& shared();

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                              bool highlighted, bool down) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    juce::Font getLabelFont(juce::Label& label) override;
    juce::AttributedString createFileChooserHeaderText(const juce::String& title,
                                                       const juce::String& instructions) override;
    void drawFileBrowserRow(juce::Graphics& g, int width, int height, const juce::File& file,
                            const juce::String& filename, juce::Image* icon,
                            const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                            bool isDirectory, bool isItemSelected, int itemIndex,
                            juce::DirectoryContentsDisplayComponent& list) override;
    juce::Button* createFileBrowserGoUpButton() override;
};
} // namespace pomwick::ui

// The editor's dialogs (the preset name, "Replace preset?" and "Replace file?"), shown inside the
// editor and answered by ending their modal state. Alert windows lay themselves out against the
// screen, so these run with a display.
#include "MenusFixture.h"

namespace
{
using EditorDialogs = MenusFixture;

TEST_F(EditorDialogs, PresetNamesCompareWithoutCaseAndReplaceLeavesOneFile)
{
    menus().savePresetNamed("  bass ", false);
    EXPECT_EQ(menus().questionWindow, nullptr);
    const auto folder = userFolder().getChildFile("My sounds");
    ASSERT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1);

    menus().savePresetNamed("Bass", false);
    auto* dialog = menus().questionWindow.get();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "Replace preset?");
    EXPECT_TRUE(dialog->isCurrentlyModal());
    answer(0);
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1);

    processor->parameter("texture", 77.0f);
    menus().savePresetNamed("Bass", false);
    answer(1);
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1) << "one file for bass and Bass";
    EXPECT_TRUE(menus().presetSaveMessage.isEmpty());

    // A refused name shows its sentence; the next good save clears it.
    menus().savePresetNamed("   ", false);
    EXPECT_FALSE(notice().isEmpty());
    EXPECT_EQ(menus().presetSaveMessage, notice());
    menus().savePresetNamed("Other", false);
    EXPECT_TRUE(notice().isEmpty());
}

TEST_F(EditorDialogs, TheNameDialogSavesOnlyOnSave)
{
    menus().askPresetName();
    auto* dialog = menus().questionWindow.get();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParentComponent(), editor.get());
    EXPECT_EQ(&dialog->getLookAndFeel(), &pomwick::ui::drawerLook());
    dialog->getTextEditor("name")->setText("  Night  ");
    menus().askPresetName();
    EXPECT_EQ(menus().questionWindow.get(), dialog) << "a visible dialog is not replaced";
    answer(1);
    EXPECT_TRUE(userFolder().getChildFile("My sounds/Night.ovpreset.json").existsAsFile());

    menus().askPresetName();
    menus().questionWindow->getTextEditor("name")->setText("Never");
    answer(0);
    EXPECT_FALSE(userFolder().getChildFile("My sounds/Never.ovpreset.json").exists());
}

TEST_F(EditorDialogs, PatchFilesKeepTheirDotsAndAskBeforeReplacing)
{
    const juce::File dir(juce::String(home.root().string()));
    menus().files.complete(true, true, dir.getChildFile("Bass 1.1"));
    const auto first = dir.getChildFile("Bass 1.1.pomwicktumblet");
    ASSERT_TRUE(first.existsAsFile());
    menus().files.complete(true, true, dir.getChildFile("Bass 1.2"));
    EXPECT_TRUE(dir.getChildFile("Bass 1.2.pomwicktumblet").existsAsFile());

    juce::MemoryBlock written;
    ASSERT_TRUE(first.loadFileAsData(written));
    processor->parameter("texture", 91.0f);
    menus().files.complete(true, true, dir.getChildFile("Bass 1.1"));
    juce::MemoryBlock unchanged;
    first.loadFileAsData(unchanged);
    EXPECT_EQ(unchanged, written) << "nothing is replaced before the answer";
    EXPECT_EQ(menus().questionWindow->getName(), "Replace file?");
    answer(0);
    juce::MemoryBlock kept;
    first.loadFileAsData(kept);
    EXPECT_EQ(kept, written);
    menus().files.complete(true, true, first);
    answer(1);
    juce::MemoryBlock replaced;
    first.loadFileAsData(replaced);
    EXPECT_NE(replaced, written);

    // Open, then save again: the same bytes.
    menus().files.complete(false, true, first);
    menus().files.complete(true, true, dir.getChildFile("Again"));
    juce::MemoryBlock again;
    dir.getChildFile("Again.pomwicktumblet").loadFileAsData(again);
    EXPECT_EQ(again, replaced);
}

} // namespace

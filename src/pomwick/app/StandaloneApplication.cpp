#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "ovk/ui/Locations.h"
#include "ovk/ui/preferences/EditorPreferences.h"
#include "pomwick/editor/PomwickEditor.h"

namespace
{
// JUCE's own standalone application, with two differences: the MIDI inputs are opened at start
// (so a keyboard plugged in before start plays without a visit to the settings), and the settings
// file lives in the XDG configuration folder.
class StandaloneApplication final : public juce::JUCEApplication
{
public:
    StandaloneApplication()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = ovk::ui::Locations::applicationSupportFolder().getFullPathName();
        properties.setStorageParameters(options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String& commandLine) override
    {
        // The opening artwork is decoded on other threads while the audio devices are set up.
        PomwickEditor::prepareOpeningLook(std::make_shared<ovk::ui::EditorPreferences>(getApplicationName()));
        juce::StandalonePluginHolder::PluginInOuts channels[] = {{0, 2}};
        window = std::make_unique<juce::StandaloneFilterWindow>(
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
            properties.getUserSettings(), false, juce::String(), nullptr,
            juce::Array<juce::StandalonePluginHolder::PluginInOuts>(channels, 1), true);
        window->setVisible(true);
        // The window, and after it the title bar's "Options" button, would take the keyboard focus
        // when the window gains it, and the computer keys would not reach the editor until the
        // first click: the window passes the focus on to the editor, the first component wanting it.
        window->setWantsKeyboardFocus(false);
        for (auto* child : window->getChildren())
            if (auto* button = dynamic_cast<juce::Button*>(child))
                button->setWantsKeyboardFocus(false);

        // "--quit-after-ms N" lets the smoke test start the application and quit it cleanly.
        const auto args = juce::StringArray::fromTokens(commandLine, true);
        if (const auto at = args.indexOf("--quit-after-ms"); at >= 0 && at + 1 < args.size())
            juce::Timer::callAfterDelay(args[at + 1].getIntValue(), [this] { systemRequestedQuit(); });
    }

    void shutdown() override
    {
        window = nullptr;
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();
        quit();
    }

private:
    juce::ApplicationProperties properties;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneApplication();
}

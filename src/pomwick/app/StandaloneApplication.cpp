#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

#include "ovk/files/SettingsFile.h"
#include "ovk/ui/DisplayRates.h"
#include "ovk/ui/Locations.h"
#include "ovk/ui/preferences/EditorPreferences.h"
#include "pomwick/app/QuitSignals.h"
#include "pomwick/app/SessionKeeper.h"
#include "pomwick/app/StandaloneHolder.h"
#include "pomwick/app/StandaloneWindow.h"
#include "pomwick/app/StoredSoundCheck.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/editor/PomwickEditor.h"

#include <iostream>

namespace
{
// The standalone application, like JUCE's own with these differences: the audio devices are opened
// once the window's first frame is painted (the window shows sooner); the MIDI inputs are opened
// with them (so a keyboard plugged in before start plays without a visit to the settings); the
// settings file lives in the XDG configuration folder, is read with care (no damaged file stops a
// start or is lost) and is saved soon after each change; a quit signal quits as the close button does.
class StandaloneApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String& commandLine) override
    {
        pomwick::app::QuitSignals::install();
        // The desktop first: making it starts a helper process (JUCE asks the desktop's settings
        // whether dark mode is on), whose fork copies the memory map, the smaller the earlier.
        juce::Desktop::getInstance();
        ovk::ui::assumeRefreshRateWhereUnknown();
        const auto folder = ovk::ui::Locations::applicationSupportFolder();
        const auto settingsFile = folder.getChildFile(getApplicationName() + ".settings");
        for (const auto& file :
             {settingsFile, ovk::ui::EditorPreferences::defaultSettingsFile(getApplicationName())})
            ovk::files::SettingsFile::removeLeftoverTemporaryFiles(file, started);

        settings = std::make_unique<ovk::files::SettingsFile>(settingsFile, "settings file");
        juce::StringArray notices{settings->opening().sentence,
                                  pomwick::app::refuseDamagedStoredSound(*settings, folder)};

        // The opening artwork is decoded on other threads while the processor and the editor are made.
        auto preferences = std::make_shared<ovk::ui::EditorPreferences>(getApplicationName());
        notices.addArray(preferences->openingNotices());
        PomwickEditor::prepareOpeningLook(std::move(preferences));
        holder = std::make_unique<pomwick::app::StandaloneHolder>(
            *settings,
            [] { return juce::createPluginFilterOfType(juce::AudioProcessor::wrapperType_Standalone); }, 2);
        window = std::make_unique<pomwick::app::StandaloneWindow>(
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
            *holder, *settings);
        window->setVisible(true);
        // The window, and after it the title bar's "Options" button, would take the keyboard focus
        // when the window gains it, and the computer keys would not reach the editor until the
        // first click: the window passes the focus on to the editor, the first component wanting it.
        window->setWantsKeyboardFocus(false);
        for (auto* child : window->getChildren())
            if (auto* button = dynamic_cast<juce::Button*>(child))
                button->setWantsKeyboardFocus(false);
        openDevicesAfterFirstFrame();
        window->beforeReset = [this] { keeper = nullptr; };
        window->afterReset = [this] { keepSession(); };

        if (auto* pomwick = dynamic_cast<PomwickProcessor*>(&holder->processor()))
            notices.add(pomwick->hostStateRefusal());
        say(notices);
        keepSession();

        // "--quit-after-ms N" lets the smoke test start the application and quit it cleanly.
        const auto args = juce::StringArray::fromTokens(commandLine, true);
        if (const auto at = args.indexOf("--quit-after-ms"); at >= 0 && at + 1 < args.size())
            juce::Timer::callAfterDelay(args[at + 1].getIntValue(), [this] { systemRequestedQuit(); });
    }

    void shutdown() override
    {
        keeper = nullptr;
        window = nullptr;
        holder = nullptr;
        settings->saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (holder != nullptr)
            holder->saveProcessorState();
        quit();
    }

private:
    // What was refused at start, said once in the window (and on the standard error).
    void say(juce::StringArray notices)
    {
        notices.removeEmptyStrings();
        if (notices.isEmpty())
            return;
        const auto text = notices.joinIntoString(" ");
        std::cerr << text << std::endl;
        if (auto* editor = dynamic_cast<PomwickEditor*>(window->editor()))
            editor->showNotice(text);
    }

    // The audio devices wait for the editor's first frame (another editor opens them at once).
    void openDevicesAfterFirstFrame()
    {
        if (auto* editor = dynamic_cast<PomwickEditor*>(window->editor()))
            editor->afterFirstFrame([this] { holder->openDevicesSoon(); });
        else
            holder->openDevicesSoon();
    }

    void keepSession()
    {
        keeper = std::make_unique<pomwick::app::SessionKeeper>(*settings, holder->processor(), *window,
                                                               [this](int signal) { quitFor(signal); });
    }

    // A quit signal ends the application as the close button does, with the status the shell expects.
    void quitFor(int signal)
    {
        setApplicationReturnValue(128 + signal);
        systemRequestedQuit();
    }

    const juce::Time started = juce::Time::getCurrentTime();
    std::unique_ptr<ovk::files::SettingsFile> settings;
    std::unique_ptr<pomwick::app::StandaloneHolder> holder;
    std::unique_ptr<pomwick::app::StandaloneWindow> window;
    std::unique_ptr<pomwick::app::SessionKeeper> keeper;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneApplication();
}

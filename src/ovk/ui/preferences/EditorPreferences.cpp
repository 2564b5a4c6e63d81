#include "ovk/ui/preferences/EditorPreferences.h"

#include "ovk/ui/Locations.h"

#include <map>
#include <mutex>

namespace ovk::ui
{
namespace
{
constexpr auto scaleKey = "editorScale";

// The maker's earlier plug-ins kept the UI scale here; it is only ever read.
juce::PropertiesFile::Options legacyOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "TrevanePlugins";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = {};
    options.ignoreCaseOfKeyNames = true;
    options.doNotSave = true;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

// The sentence for an unreadable legacy file, else empty.
juce::String migrateLegacyScale(ovk::files::SettingsFile& store, const juce::File& legacyFile,
                                const juce::String& legacyKey)
{
    if (store.containsKey(scaleKey) || !legacyFile.exists())
        return {};

    const auto options = legacyOptions();
    const ovk::files::SettingsFile legacy(legacyFile, "earlier plug-ins' settings file",
                                          options.ignoreCaseOfKeyNames, options.doNotSave);
    if (!legacy.containsKey(legacyKey))
        return legacy.opening().sentence;

    store.setValue(scaleKey, legacy.getDoubleValue(legacyKey, 0.0));
    store.saveIfNeeded();
    return {};
}

} // namespace

struct EditorPreferences::Store
{
    Store(const juce::File& file) : values(file, "editor preferences file") {}

    ovk::files::SettingsFile values;
    // Said by the instance that opened the store, then never again.
    juce::StringArray unsaid;
};

namespace
{
// One store per settings file for the whole process. The registry never owns a store: when the last
// holder lets go the file object is destroyed, and the next opening reads the file afresh.
std::shared_ptr<EditorPreferences::Store> acquireStore(const juce::String& applicationName,
                                                       const EditorPreferences::Locations& locations,
                                                       const juce::String& legacyPrefix)
{
    static std::mutex registryMutex;
    static std::map<juce::String, std::weak_ptr<EditorPreferences::Store>> registry;

    // Opening and migrating are one critical section, so racing openers share one store and the
    // migration runs at most once for it.
    const std::lock_guard lock(registryMutex);
    auto& entry = registry[locations.settingsFile.getFullPathName()];
    if (auto live = entry.lock())
        return live;

    // A folder that cannot be made leaves an empty store whose reads give their defaults.
    locations.settingsFile.getParentDirectory().createDirectory();
    auto store = std::make_shared<EditorPreferences::Store>(locations.settingsFile);
    store->unsaid.add(store->values.opening().sentence);

    const auto& prefix = legacyPrefix.isNotEmpty() ? legacyPrefix : applicationName;
    store->unsaid.add(migrateLegacyScale(store->values, locations.legacyScaleFile, prefix + "_scale"));
    store->unsaid.removeEmptyStrings();

    entry = store;
    return store;
}
} // namespace

EditorPreferences::EditorPreferences(const juce::String& applicationName)
    : EditorPreferences(applicationName, applicationName)
{
}

EditorPreferences::EditorPreferences(const juce::String& applicationName, const juce::String& legacyPrefix)
    : EditorPreferences(applicationName,
                        Locations{defaultSettingsFile(applicationName), defaultLegacyScaleFile()},
                        legacyPrefix)
{
}

EditorPreferences::EditorPreferences(const juce::String& applicationName, const Locations& locations,
                                     const juce::String& legacyPrefix)
    : store_(acquireStore(applicationName, locations, legacyPrefix))
{
    static std::mutex noticesMutex;
    const std::lock_guard lock(noticesMutex);
    notices_.swapWith(store_->unsaid);
}

juce::StringArray EditorPreferences::openingNotices() const
{
    return notices_;
}

bool EditorPreferences::getBool(const juce::String& key, bool defaultValue) const
{
    return store_->values.getBoolValue(key, defaultValue);
}

juce::String EditorPreferences::getString(const juce::String& key, const juce::String& defaultValue) const
{
    return store_->values.getValue(key, defaultValue);
}

void EditorPreferences::setBool(const juce::String& key, bool value)
{
    store_->values.setValue(key, value);
    store_->values.saveIfNeeded();
}

juce::Result EditorPreferences::saveString(const juce::String& key, const juce::String& value)
{
    store_->values.setValue(key, value);
    if (store_->values.saveIfNeeded())
        return juce::Result::ok();
    return juce::Result::fail("Could not save editor preference '" + key +
                              "'. Check available disk space and folder permissions, then retry.");
}

juce::PropertiesFile::Options EditorPreferences::makeCanonicalOptions(const juce::String& applicationName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = ".settings";
    options.folderName = "OvelkinStudios";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Every change goes to disk at once; nothing waits for a timer.
    options.millisecondsBeforeSaving = 0;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

juce::File EditorPreferences::defaultSettingsFile(const juce::String& applicationName)
{
    const auto options = makeCanonicalOptions(applicationName);
    return ovk::ui::Locations::applicationSupportFolder()
        .getChildFile(options.folderName)
        .getChildFile(options.applicationName + options.filenameSuffix);
}

juce::File EditorPreferences::defaultLegacyScaleFile()
{
    const auto options = legacyOptions();
    return ovk::ui::Locations::userLibraryFolder()
        .getChildFile("Ovelkin Studios")
        .getChildFile("Preferences")
        .getChildFile(options.applicationName + options.filenameSuffix);
}
} // namespace ovk::ui
